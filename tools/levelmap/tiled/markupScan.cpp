#include "markupScan.h"

#include "importLimits.h"

#include <cstring>

namespace {
bool startsAt(const std::string& text, size_t at, const char* prefix) {
    return text.compare(at, std::strlen(prefix), prefix) == 0;
}

// Where the markup that starts at `at` ends: just past its closing text, or the end of the file.
size_t pastText(const std::string& text, size_t at, const char* closing) {
    const size_t found = text.find(closing, at);
    return found == std::string::npos ? text.size() : found + std::strlen(closing);
}

// Past the '>' that ends a tag or a declaration, stepping over quoted values and, in a
// declaration, its bracketed internal subset. selfClosing tells a tag that ended in "/>".
size_t pastTag(const std::string& text, size_t at, bool& selfClosing) {
    char quote = 0;
    int brackets = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (quote != 0) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++brackets;
        } else if (c == ']') {
            --brackets;
        } else if (c == '>' && brackets <= 0) {
            selfClosing = text[at - 1] == '/';
            return at + 1;
        }
    }
    return at;
}
} // namespace

std::string xmlShapeProblem(const std::string& text) {
    int depth = 0;
    long long elements = 0;
    size_t at = text.find('<');
    while (at < text.size()) {
        bool selfClosing = false;
        if (startsAt(text, at, "<!--")) {
            at = pastText(text, at + 4, "-->");
        } else if (startsAt(text, at, "<![CDATA[")) {
            at = pastText(text, at + 9, "]]>");
        } else if (startsAt(text, at, "<?")) {
            at = pastText(text, at + 2, "?>");
        } else if (startsAt(text, at, "<!")) {
            at = pastTag(text, at + 2, selfClosing);
        } else if (startsAt(text, at, "</")) {
            --depth;
            at = pastTag(text, at + 2, selfClosing);
        } else {
            if (++depth > ImportLimits::deepestNesting) {
                return nestedTooDeep();
            }
            if (++elements > ImportLimits::mostElements) {
                return "it holds more than " + std::to_string(ImportLimits::mostElements) +
                       " XML elements, more than a map of the largest level takes";
            }
            at = pastTag(text, at + 1, selfClosing);
            depth -= selfClosing ? 1 : 0;
        }
        at = text.find('<', at);
    }
    return std::string();
}
