#include "xmlPullReader.h"

#include "files/oneLine.h"
#include "importLimits.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
// Never fetch a DTD or an entity from the network, and say nothing on standard error: a broken
// file is reported in one line by the caller.
constexpr int parseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
// The bytes libxml2 needs to tell the file's encoding (a byte order mark, or UTF-16's "<").
constexpr size_t encodingBytes = 4;

std::string textOf(const xmlChar* characters) {
    return characters != nullptr ? reinterpret_cast<const char*>(characters) : "";
}

// libxml2 breaks some messages over lines ("... encoding !\nBytes: 0xE9 ..."): the reason stays
// on the one line, its spaces and breaks each one space.
std::string oneLine(const char* message) {
    std::string line;
    for (const char* c = message; *c != '\0'; ++c) {
        if (std::isspace(static_cast<unsigned char>(*c)) == 0) {
            line += *c;
        } else if (!line.empty() && line.back() != ' ') {
            line += ' ';
        }
    }
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    return line;
}

// libxml2 says some things, such as an encoding's failure, on standard error whatever the
// parser's options: the caller says why in one line instead.
void silent(void*, const char*, ...) {}

// Whether markup that starts with these two characters is a start tag.
bool opensTag(char first, char second) {
    return first == '<' && second != '\0' && std::strchr("!?/", second) == nullptr;
}

std::string atLine(xmlParserCtxt* context) {
    return " (line " + std::to_string(xmlSAX2GetLineNumber(context)) + ")";
}
} // namespace

struct XmlPullReader::Callbacks {
    static XmlPullReader& of(void* reader) { return *static_cast<XmlPullReader*>(reader); }

    static void started(void* data, const xmlChar* localName, const xmlChar*, const xmlChar*,
                        int namespaceCount, const xmlChar**, int attributeCount, int,
                        const xmlChar** attributes) {
        XmlPullReader& reader = of(data);
        // Counted before libxml2 parses another tag: each one would look its names up through
        // every declaration in scope.
        reader.namespacesInScope_ += namespaceCount;
        reader.declaredAtDepth_.push_back(namespaceCount);
        if (++reader.parsedDepth_ > ImportLimits::deepestNesting) {
            reader.stop(nestedTooDeep() + atLine(reader.context_.get()));
            return;
        }
        if (reader.namespacesInScope_ > ImportLimits::mostNamespaces) {
            reader.stop("it declares " + std::to_string(reader.namespacesInScope_) +
                        " XML namespaces in scope at once, more than the " +
                        std::to_string(ImportLimits::mostNamespaces) +
                        " the import reads (Tiled declares none)" + atLine(reader.context_.get()));
            return;
        }
        if (++reader.elements_ > ImportLimits::mostElements) {
            reader.stop("it holds more than " + std::to_string(ImportLimits::mostElements) +
                        " XML elements, more than a map of the largest level takes" +
                        atLine(reader.context_.get()));
            return;
        }
        Event event{Kind::start, textOf(localName), {}};
        event.attributes.reserve(static_cast<size_t>(attributeCount));
        // Five pointers an attribute: local name, prefix, namespace, value and the value's end.
        for (int i = 0; i < attributeCount; ++i) {
            const xmlChar** attribute = attributes + 5 * i;
            event.attributes.emplace_back(
                textOf(attribute[0]),
                std::string(reinterpret_cast<const char*>(attribute[3]),
                            static_cast<size_t>(attribute[4] - attribute[3])));
        }
        reader.events_.push_back(std::move(event));
    }

    static void ended(void* data, const xmlChar*, const xmlChar*, const xmlChar*) {
        XmlPullReader& reader = of(data);
        --reader.parsedDepth_;
        reader.namespacesInScope_ -= reader.declaredAtDepth_.back();
        reader.declaredAtDepth_.pop_back();
        reader.events_.push_back({Kind::end, std::string(), {}});
    }

    static void characters(void* data, const xmlChar* characters, int length) {
        XmlPullReader& reader = of(data);
        if (reader.events_.empty() || reader.events_.back().kind != Kind::text) {
            reader.events_.push_back({Kind::text, std::string(), {}});
        }
        reader.events_.back().name.append(reinterpret_cast<const char*>(characters),
                                          static_cast<size_t>(length));
    }

    // A DOCTYPE's own declarations could declare entities, which could stand for any amount of
    // text or for another file on the machine, or default attributes for every element; libxml2
    // 2.9 also reads them in one piece, finding their end by quotes that a comment or processing
    // instruction may hold. Tiled writes none, so they are refused before any is read.
    static void declaredDoctype(void* data, const xmlChar*, const xmlChar*, const xmlChar*) {
        XmlPullReader& reader = of(data);
        const xmlParserInput* input = reader.context_->input;
        if (input != nullptr && input->cur < input->end && *input->cur == '[') {
            reader.stop("its XML declares a DOCTYPE of its own (entities, attributes or "
                        "others), which Tiled never writes" +
                        atLine(reader.context_.get()));
        }
    }

    // The first fatal error is the true reason; what libxml2 says after it follows from it.
    static void reported(void* data, xmlError* error) {
        XmlPullReader& reader = of(data);
        if (error->level == XML_ERR_FATAL && reader.firstFault_.empty()) {
            reader.firstFault_ = " (line " + std::to_string(error->line) + ": " +
                                 (error->message != nullptr ? oneLine(error->message) : "") + ")";
        }
    }
};

XmlPullReader::XmlPullReader(const std::string& text)
    : text_(text), context_(nullptr, xmlFreeParserCtxt) {
    xmlSAXHandler handler;
    std::memset(&handler, 0, sizeof handler);
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = Callbacks::started;
    handler.endElementNs = Callbacks::ended;
    handler.characters = Callbacks::characters;
    handler.cdataBlock = Callbacks::characters;
    handler.ignorableWhitespace = Callbacks::characters;
    handler.internalSubset = Callbacks::declaredDoctype;
    handler.serror = Callbacks::reported;
    xmlSetGenericErrorFunc(nullptr, silent);
    fed_ = std::min(encodingBytes, text_.size());
    context_.reset(
        xmlCreatePushParserCtxt(&handler, this, text_.data(), static_cast<int>(fed_), nullptr));
    if (!context_) {
        problem_ = "no memory for the XML reader";
        return;
    }
    xmlCtxtUseOptions(context_.get(), parseOptions);
}

XmlPullReader::~XmlPullReader() = default;

void XmlPullReader::stop(const std::string& why) {
    if (problem_.empty()) {
        problem_ = why;
    }
    xmlStopParser(context_.get());
}

bool XmlPullReader::pull() {
    while (events_.empty()) {
        if (!problem_.empty() || ended_) {
            return false;
        }
        const size_t size =
            std::min(static_cast<size_t>(ImportLimits::xmlChunkBytes), text_.size() - fed_);
        ended_ = size == 0;
        if (!ended_ && !tagWithinBounds(size)) {
            return false;
        }
        const int status = xmlParseChunk(context_.get(), text_.data() + fed_,
                                         static_cast<int>(size), ended_ ? 1 : 0);
        fed_ += size;
        if (!problem_.empty()) {
            return false;
        }
        if (context_->wellFormed == 0) {
            problem_ = "not well-formed XML" + firstFault_;
            return false;
        }
        // libxml2 halts without a fault of its own when the file's bytes stop decoding in the
        // encoding it names, even on the last of them; what it read so far is no map.
        if ((context_->instate == XML_PARSER_EOF && !ended_) ||
            status == XML_ERR_INVALID_ENCODING || (ended_ && parsedDepth_ != 0)) {
            problem_ = "not well-formed XML: its bytes do not decode in the encoding it names" +
                       atLine(context_.get());
            return false;
        }
        // libxml2 parses a tag, comment or declaration only once it holds all of it; what it
        // waits on starts where it stands.
        const xmlParserInput* input = context_->input;
        const long long held = input != nullptr ? input->end - input->cur : 0;
        const bool tag = held > 1 && opensTag(static_cast<char>(input->cur[0]),
                                              static_cast<char>(input->cur[1]));
        if (tag && held > ImportLimits::longestTag) {
            stop("a tag of its markup runs past " + std::to_string(ImportLimits::longestTag) +
                 " bytes, longer than the import reads in one tag" + atLine(context_.get()));
            return false;
        }
        if (held > ImportLimits::longestMarkup) {
            stop("a piece of its markup (a comment, instruction or declaration) runs past " +
                 std::to_string(ImportLimits::longestMarkup) +
                 " bytes, longer than the import reads in one piece" + atLine(context_.get()));
            return false;
        }
    }
    return true;
}

bool XmlPullReader::tagWithinBounds(size_t nextBytes) {
    const xmlParserInput* input = context_->input;
    if (input == nullptr ||
        (context_->instate != XML_PARSER_START_TAG && context_->instate != XML_PARSER_CONTENT)) {
        return true;
    }
    // What libxml2 holds is decoded to UTF-8; the bytes to come are the file's own, and may be
    // read alongside only when they are UTF-8 too.
    const size_t held = static_cast<size_t>(input->end - input->cur);
    const size_t seen =
        held + (input->buf != nullptr && input->buf->encoder == nullptr ? nextBytes : 0);
    const auto at = [&](size_t i) {
        return i < held ? static_cast<char>(input->cur[i]) : text_[fed_ + i - held];
    };
    if (seen < 2 || !opensTag(at(0), at(1))) {
        return true;
    }
    // In a start tag, each attribute has the one '=' outside the quoted values.
    int attributes = 0;
    char quote = 0;
    for (size_t i = 1; i < seen; ++i) {
        const char c = at(i);
        if (quote != 0) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            break;
        } else if (c == '=' && ++attributes > ImportLimits::mostAttributes) {
            stop("a tag of its markup holds more than " +
                 std::to_string(ImportLimits::mostAttributes) +
                 " attributes, more than the import reads in one tag" + atLine(context_.get()));
            return false;
        }
    }
    return true;
}

bool XmlPullReader::nextChildOf(int parentDepth) {
    while (depth_ >= parentDepth && problem_.empty()) {
        if (events_.empty() && !pull()) {
            return false;
        }
        Event& event = events_.front();
        if (event.kind == Kind::start && ++depth_ == parentDepth + 1) {
            name_ = std::move(event.name);
            attributes_ = std::move(event.attributes);
            events_.pop_front();
            return true;
        }
        depth_ -= event.kind == Kind::end ? 1 : 0;
        events_.pop_front();
    }
    return false;
}

bool XmlPullReader::has(const char* attribute) const {
    return std::any_of(attributes_.begin(), attributes_.end(),
                       [attribute](const auto& pair) { return pair.first == attribute; });
}

std::string XmlPullReader::attribute(const char* attribute) const {
    for (const auto& [name, value] : attributes_) {
        if (name == attribute) {
            return value;
        }
    }
    return std::string();
}

std::string XmlPullReader::text() {
    const int depth = depth_;
    const std::string element = name_;
    // The text is at most the rest of the file and the longest the import reads: reserved whole,
    // the pages it does not fill are never touched, and it is never copied as it grows.
    std::string all;
    all.reserve(std::min(text_.size() - fed_, static_cast<size_t>(ImportLimits::longestText)) +
                ImportLimits::longestMarkup);
    while (depth_ >= depth && (!events_.empty() || pull())) {
        Event& event = events_.front();
        if (event.kind == Kind::text) {
            all += event.name;
        }
        if (all.size() > static_cast<size_t>(ImportLimits::longestText)) {
            stop("its <" + excerpt(element) + "> holds more than " +
                 std::to_string(ImportLimits::longestText) +
                 " characters of text, more than the import reads of one" + atLine(context_.get()));
            return std::string();
        }
        depth_ += event.kind == Kind::start ? 1 : event.kind == Kind::end ? -1 : 0;
        events_.pop_front();
    }
    return all;
}

std::string XmlPullReader::finish() {
    while (pull()) {
        events_.clear();
    }
    return problem_;
}
