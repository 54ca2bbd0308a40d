// libFuzzer entry for the XML reader against libxml2 itself: the reader feeds libxml2's push
// parser in chunks, counting a start tag's attributes before libxml2 is handed its end, and must
// agree with libxml2's own reading of the whole file at once. A file the reader reads whole is
// well-formed to libxml2 and within every limit; each refusal has its true cause there.
#include "tiled/importLimits.h"
#include "tiled/xmlPullReader.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
[[noreturn]] void fault(const std::string& what) {
    std::fprintf(stderr, "xml_reader_fuzzer: %s\n", what.c_str());
    std::abort();
}

// What libxml2 finds reading the whole file at once, through SAX, with the reader's options.
struct Whole {
    bool wellFormed = false;
    int deepest = 0, depth = 0;
    long long elements = 0;
    int mostAttributes = 0;
    int inScope = 0, mostInScope = 0; // namespace declarations
    std::vector<int> declared;        // by each open element
    bool declarations = false;        // a DOCTYPE with an internal subset
    xmlParserCtxt* context = nullptr;
};

void started(void* data, const xmlChar*, const xmlChar*, const xmlChar*, int namespaces,
             const xmlChar**, int attributes, int, const xmlChar**) {
    Whole& whole = *static_cast<Whole*>(data);
    whole.declared.push_back(namespaces);
    whole.inScope += namespaces;
    whole.mostInScope = std::max(whole.mostInScope, whole.inScope);
    whole.deepest = std::max(whole.deepest, ++whole.depth);
    ++whole.elements;
    whole.mostAttributes = std::max(whole.mostAttributes, attributes);
}

void ended(void* data, const xmlChar*, const xmlChar*, const xmlChar*) {
    Whole& whole = *static_cast<Whole*>(data);
    --whole.depth;
    whole.inScope -= whole.declared.back();
    whole.declared.pop_back();
}

// Called as the DOCTYPE's name and ids are read, just before its internal subset if it has one.
void subset(void* data, const xmlChar*, const xmlChar*, const xmlChar*) {
    Whole& whole = *static_cast<Whole*>(data);
    const xmlParserInput* input = whole.context->input;
    whole.declarations = whole.declarations || (input->cur < input->end && *input->cur == '[');
}

void quiet(void*, xmlError*) {}

Whole wholeRead(const std::string& text) {
    Whole whole;
    if (text.empty()) {
        return whole; // libxml2 makes no context for nothing, and nothing is not XML
    }
    xmlSAXHandler handler;
    std::memset(&handler, 0, sizeof handler);
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = started;
    handler.endElementNs = ended;
    handler.internalSubset = subset;
    handler.serror = quiet;
    xmlParserCtxt* context = xmlCreateMemoryParserCtxt(text.data(), static_cast<int>(text.size()));
    if (context == nullptr) {
        fault("no parser context");
    }
    xmlSAXHandler* own = context->sax;
    context->sax = &handler;
    context->userData = &whole;
    whole.context = context;
    xmlCtxtUseOptions(context, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlParseDocument(context);
    whole.wellFormed = context->wellFormed != 0;
    context->sax = own;
    context->userData = context;
    xmlFreeParserCtxt(context);
    return whole;
}

// Every element the reader hands out, all the way down, as the import's loops take them.
void readAll(XmlPullReader& reader, int depth) {
    while (reader.nextChildOf(depth)) {
        readAll(reader, depth + 1);
    }
}

bool holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    XmlPullReader reader(text);
    readAll(reader, 0);
    const std::string problem = reader.finish();
    const Whole whole = wholeRead(text);
    const bool deep = whole.deepest > ImportLimits::deepestNesting;
    const bool many = whole.elements > ImportLimits::mostElements;
    const bool namespaces = whole.mostInScope > ImportLimits::mostNamespaces;
    if (problem.empty()) {
        if (!whole.wellFormed || deep || many || namespaces || whole.declarations) {
            fault("read whole, where libxml2 finds it " +
                  std::string(!whole.wellFormed ? "not well-formed" : "past a limit"));
        }
        if (whole.mostAttributes > ImportLimits::mostAttributes + ImportLimits::xmlChunkBytes / 5) {
            fault("a tag of " + std::to_string(whole.mostAttributes) + " attributes read");
        }
        return 0;
    }
    // A well-formed file is refused only by a limit it passes. libxml2 reading a whole file at
    // once stops at a NUL byte as at its end, and takes what came before; fed in pieces it finds
    // the NUL and what follows, which no XML may hold. Either way it stops where bytes stop
    // decoding, taking what came before when the root had ended: the reader's halt is its own.
    if (whole.wellFormed && text.find('\0') == std::string::npos) {
        const bool because = (holds(problem, "levels deep") && deep) ||
                             (holds(problem, "XML elements") && many) ||
                             (holds(problem, "XML namespaces in scope") && namespaces) ||
                             (holds(problem, " attributes, ") &&
                              whole.mostAttributes > ImportLimits::mostAttributes) ||
                             (holds(problem, "DOCTYPE") && whole.declarations) ||
                             holds(problem, "do not decode in the encoding") ||
                             holds(problem, "bytes, longer than the import reads");
        if (!because) {
            fault("refused a file libxml2 reads whole: " + problem);
        }
    }
    return 0;
}
