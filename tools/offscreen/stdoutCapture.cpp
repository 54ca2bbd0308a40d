/*
 * Redirects std::cout by swapping its stream buffer, so output from printf is not captured.
 */
#include "stdoutCapture.h"

StdoutCapture::StdoutCapture() : original(std::cout.rdbuf(captured.rdbuf())) {}

StdoutCapture::~StdoutCapture() {
    std::cout.rdbuf(original);
}

std::string captureStdout(const std::function<void()>& body) {
    const StdoutCapture capture;
    body();
    return capture.text();
}
