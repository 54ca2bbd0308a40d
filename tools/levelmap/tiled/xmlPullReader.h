#pragma once

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct _xmlParserCtxt;

// Tiled's XML read once, top to bottom, by libxml2's push parser, and handed out element by
// element: a reader loops over the children of the element it is in and skips what it does not
// know, so nothing is built of the document but what the readers keep. The limits are decided
// here as libxml2 reads, by the one parser: nesting past ImportLimits::deepestNesting, more than
// ImportLimits::mostElements elements, more than ImportLimits::mostNamespaces namespace
// declarations in scope, a tag of more than ImportLimits::mostAttributes attributes
// or longer than ImportLimits::longestTag, other markup longer than ImportLimits::longestMarkup,
// or a DOCTYPE's own declarations stop the read with one line. No DTD, entity or other file is
// ever loaded.
class XmlPullReader {
public:
    explicit XmlPullReader(const std::string& text);
    ~XmlPullReader();
    XmlPullReader(const XmlPullReader&) = delete;
    XmlPullReader& operator=(const XmlPullReader&) = delete;

    // How many elements are open: 0 before the root, 1 within it.
    int depth() const { return depth_; }

    // Moves to the next child of the element open at parentDepth (0 for the root), skipping
    // whatever is left of the one before; false when that element ends, the file ends, or the
    // read stopped.
    bool nextChildOf(int parentDepth);

    // The element moved to, and its attributes (by local name; empty when absent).
    const std::string& name() const { return name_; }
    bool has(const char* attribute) const;
    std::string attribute(const char* attribute) const;

    // The text within the element moved to, its descendants' too, read up to its end; the read
    // stops past ImportLimits::longestText characters.
    std::string text();

    // Reads the rest of the file. Empty when all of it is well-formed XML within the limits;
    // otherwise why not, as the end of a sentence ("not well-formed XML (line 4: ...)").
    std::string finish();

private:
    enum class Kind { start, end, text };
    struct Event {
        Kind kind;
        std::string name; // start: the element's local name; text: the characters
        std::vector<std::pair<std::string, std::string>> attributes;
    };

    // libxml2's callbacks, which queue what it reads as events.
    struct Callbacks;
    friend struct Callbacks;

    // Feeds libxml2 until an event waits or the file is read; false when none can come.
    bool pull();
    void stop(const std::string& why);
    // False, with the read stopped, when the start tag libxml2 waits on holds more attributes
    // than the import reads, counted in what it holds and the nextBytes it is to be handed.
    bool tagWithinBounds(size_t nextBytes);

    const std::string& text_;
    size_t fed_ = 0;
    bool ended_ = false;
    std::unique_ptr<_xmlParserCtxt, void (*)(_xmlParserCtxt*)> context_;
    std::deque<Event> events_;
    int parsedDepth_ = 0; // as libxml2 has read
    long long elements_ = 0;
    int namespacesInScope_ = 0;
    std::vector<int> declaredAtDepth_; // namespaces each open element declares, as parsed
    std::string problem_;              // why the read stopped, once it has
    std::string firstFault_;           // libxml2's first fatal error, as it said it
    int depth_ = 0;                    // as handed out
    std::string name_;
    std::vector<std::pair<std::string, std::string>> attributes_;
};
