#include "jsonReader.h"

#include "importLimits.h"

#include <algorithm>
#include <optional>
#include <string_view>

using Json = nlohmann::json;

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
// What of a token the library stopped at is quoted in a refusal: past this, its kind and length.
constexpr size_t longestQuotedToken = 40;
// What of the library's message is kept should it not quote the token as given.
constexpr size_t longestMessage = 200;

// What a key of a kept object leads to.
enum class Role { passed, field, list, ids };

// One open value: a kept object being filled, a kept list of objects, a list of ids, or a value
// passed over (with all it holds).
struct Frame {
    enum class Kind { part, list, ids, passed };

    explicit Frame(Kind kind, JsonPart* part = nullptr, const JsonSchema* schema = nullptr,
                   std::vector<JsonPart>* items = nullptr, const JsonList* list = nullptr)
        : kind(kind), part(part), schema(schema), items(items), list(list) {}

    Kind kind;
    JsonPart* part;               // part: the object; ids: the object holding the list
    const JsonSchema* schema;     // part and ids: the object's; list: its items'
    std::vector<JsonPart>* items; // list
    const JsonList* list;         // list; part: the list the last key names
    Role role = Role::passed;     // part: where the value after the last key goes
    std::string key;              // part: the last key, when kept
};

// A token the lexer would read whole before any event: its kind and place, as the refusal says.
struct Token {
    const char* kind;
    size_t start, length;
    long long most; // the longest of its kind taken
};

std::string placeOf(const std::string& text, size_t at) {
    size_t line = 1, lineStart = 0;
    for (size_t i = 0; i < at; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(at - lineStart + 1);
}

// The first string longer than ImportLimits::longestText or number longer than
// ImportLimits::longestNumber, in one pass that reads each byte once; none when every token is
// within them. What is not JSON is left to the library to say.
std::optional<Token> firstTokenTooLong(const std::string& text) {
    const auto isNumberPart = [](char c) {
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
    };
    for (size_t at = 0; at < text.size();) {
        const char c = text[at];
        if (c == '"') {
            size_t end = at + 1;
            while (end < text.size() && text[end] != '"') {
                end += text[end] == '\\' ? 2 : 1;
            }
            const size_t length = std::min(end, text.size()) - at - 1;
            if (length > static_cast<size_t>(ImportLimits::longestText)) {
                return Token{"text", at, length, ImportLimits::longestText};
            }
            at = end + 1;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            size_t end = at + 1;
            while (end < text.size() && isNumberPart(text[end])) {
                ++end;
            }
            if (end - at > static_cast<size_t>(ImportLimits::longestNumber)) {
                return Token{"number", at, end - at, ImportLimits::longestNumber};
            }
            at = end;
        } else {
            ++at;
        }
    }
    return std::nullopt;
}

// Follows the library's events, counting how deep they are, keeping what the schema names and
// noting what it refused.
class KeptTree {
public:
    KeptTree(const JsonSchema& schema, JsonPart& root) : rootSchema(schema), root(root) {}

    bool null() { return take(Json(nullptr)); }
    bool boolean(bool value) { return take(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return take(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return take(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t& written) {
        if (written.find_first_of(".eE") == std::string::npos) {
            problem =
                "it holds the number " + excerpt(written) + ", past any whole number a map holds";
            return false;
        }
        return take(Json(value));
    }
    // A kept string is copied out of the library's buffer, whose room may be twice its length.
    bool string(Json::string_t& value) {
        if (!wanted()) {
            return true;
        }
        if (value.size() > static_cast<size_t>(ImportLimits::longestText)) {
            problem = textTooLong(keyOfValue(), value.size());
            return false;
        }
        if (value.size() > static_cast<size_t>(ImportLimits::longestName) && heldAsName()) {
            problem = "its " + nameTooLong(keyOfValue(), value.size());
            return false;
        }
        return take(Json(value));
    }
    bool binary(Json::binary_t&) { return true; } // JSON text holds none
    bool start_object(std::size_t) { return open(Json::value_t::object); }
    bool start_array(std::size_t) { return open(Json::value_t::array); }
    bool key(Json::string_t& name) {
        Frame& top = stack.back();
        if (top.kind == Frame::Kind::part) {
            top.role = roleOf(*top.schema, name, top.list);
            if (top.role != Role::passed) {
                top.key = std::move(name);
            }
        }
        return true;
    }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string& token,
                     const nlohmann::detail::exception& error) {
        // The library's message reads "[json.exception.parse_error.101] parse error at line 1,
        // column 9: ...; last read: '...'" or "[json.exception.out_of_range.406] number overflow
        // parsing '1e400'": what follows "at ", or the tag, is what a reader needs. It quotes the
        // token it stopped at, which may be a string of millions of characters: a long one is
        // named by its kind and length instead, and the message is never copied whole.
        const std::string_view message = error.what();
        const size_t quoted = token.empty() ? std::string_view::npos : message.rfind(token);
        const std::string_view before =
            message.substr(0, quoted == std::string_view::npos ? longestMessage : quoted);
        const std::string_view after = quoted == std::string_view::npos
                                           ? std::string_view()
                                           : message.substr(quoted + token.size());
        const std::string shown = token.size() <= longestQuotedToken
                                      ? token
                                      : "<" + std::string(token[0] == '"' ? "a text" : "a token") +
                                            " of " + std::to_string(token.size()) + " characters>";
        std::string line = std::string(before) + (quoted == std::string_view::npos ? "" : shown) +
                           std::string(after);
        const size_t at = line.find(" at "), tag = line.find("] ");
        problem = "not well-formed JSON (" +
                  (at != std::string::npos    ? line.substr(at + 4)
                   : tag != std::string::npos ? line.substr(tag + 2)
                                              : line) +
                  ")";
        return false;
    }

    std::string problem;

private:
    static Role roleOf(const JsonSchema& schema, const std::string& name, const JsonList*& list) {
        if (!schema.ids.empty() && name == schema.ids) {
            return Role::ids;
        }
        for (const JsonList& kept : schema.lists) {
            if (name == kept.key) {
                list = &kept;
                return Role::list;
            }
        }
        const bool field =
            std::find(schema.fields.begin(), schema.fields.end(), name) != schema.fields.end();
        return field ? Role::field : Role::passed;
    }

    // Whether the next value is kept at all: a value passed over is never built.
    bool wanted() const {
        if (stack.empty()) {
            return true;
        }
        const Frame& top = stack.back();
        return top.kind == Frame::Kind::part ? top.role != Role::passed
                                             : top.kind != Frame::Kind::passed;
    }

    // Whether the next string is a kept field that is a name, not one of the schema's long texts.
    bool heldAsName() const {
        if (stack.empty() || stack.back().kind != Frame::Kind::part) {
            return false;
        }
        const Frame& top = stack.back();
        const std::vector<std::string>& longTexts = top.schema->longTexts;
        return std::find(longTexts.begin(), longTexts.end(), top.key) == longTexts.end();
    }

    // The key whose value, or list of values, is being read.
    std::string keyOfValue() const {
        if (stack.empty()) {
            return std::string();
        }
        const bool inList = stack.back().kind != Frame::Kind::part && stack.size() > 1;
        return stack[stack.size() - (inList ? 2 : 1)].key;
    }

    // A field written again, or written as another kind, replaces all it was.
    static void setField(Frame& top, Json&& value) {
        JsonPart& part = *top.part;
        part.lists.erase(top.key);
        if (top.role == Role::ids) {
            part.ids = JsonIds();
        }
        part.value[top.key] = std::move(value);
    }

    bool newItem(Frame& top) {
        if (++keptItems[top.list->items] > top.list->most) {
            problem = tooMany(top.list->most, top.list->what);
            return false;
        }
        top.items->emplace_back();
        return true;
    }

    static void takeId(JsonIds& list, const JsonSchema& schema, const Json& item) {
        const size_t at = list.count++;
        if (list.firstOther) {
            return;
        }
        const std::optional<std::uint32_t> id = schema.idOf(item);
        if (!id) {
            list.firstOther = item;
            list.firstOtherAt = at;
        } else if (list.ids.size() <= static_cast<size_t>(ImportLimits::mostTiles)) {
            list.ids.push_back(*id);
        }
    }

    bool take(Json&& value) {
        if (stack.empty()) {
            root.value = std::move(value);
            return true;
        }
        Frame& top = stack.back();
        switch (top.kind) {
        case Frame::Kind::part:
            if (top.role != Role::passed) {
                setField(top, std::move(value));
            }
            return true;
        case Frame::Kind::list:
            if (!newItem(top)) {
                return false;
            }
            top.items->back().value = std::move(value);
            return true;
        case Frame::Kind::ids:
            takeId(top.part->ids, *top.schema, value);
            return true;
        case Frame::Kind::passed:
            return true;
        }
        return true;
    }

    // A value kept where an object or list opens is an empty one of its kind, built only then.
    bool open(Json::value_t kind) {
        if (stack.size() >= static_cast<size_t>(ImportLimits::deepestNesting)) {
            problem = nestedTooDeep();
            return false;
        }
        const bool object = kind == Json::value_t::object;
        if (stack.empty()) {
            root.value = Json(kind);
            stack.push_back(object ? Frame(Frame::Kind::part, &root, &rootSchema)
                                   : Frame(Frame::Kind::passed));
            return true;
        }
        Frame& top = stack.back();
        switch (top.kind) {
        case Frame::Kind::part:
            if (top.role == Role::list && !object) {
                JsonPart& part = *top.part;
                part.value.erase(top.key);
                std::vector<JsonPart>& kept = part.lists[top.key];
                kept.clear();
                const JsonList* list = top.list;
                stack.emplace_back(Frame::Kind::list, &part, list->items, &kept, list);
                return true;
            }
            if (top.role == Role::ids && !object) {
                JsonPart& part = *top.part;
                part.value.erase(top.key);
                part.ids = JsonIds();
                part.ids.present = true;
                const JsonSchema* schema = top.schema;
                stack.emplace_back(Frame::Kind::ids, &part, schema);
                return true;
            }
            if (top.role != Role::passed) {
                setField(top, Json(kind));
            }
            break;
        case Frame::Kind::list:
            if (!newItem(top)) {
                return false;
            }
            if (object) {
                const JsonSchema* itemSchema = top.schema;
                JsonPart* item = &top.items->back();
                stack.emplace_back(Frame::Kind::part, item, itemSchema);
                return true;
            }
            top.items->back().value = Json(kind);
            break;
        case Frame::Kind::ids:
            takeId(top.part->ids, *top.schema, Json(kind));
            break;
        case Frame::Kind::passed:
            break;
        }
        stack.emplace_back(Frame::Kind::passed);
        return true;
    }

    bool close() {
        if (stack.back().kind == Frame::Kind::ids) {
            stack.back().part->ids.ids.shrink_to_fit(); // a layer keeps its ids, not their slack
        }
        stack.pop_back();
        return true;
    }

    const JsonSchema& rootSchema;
    JsonPart& root;
    std::vector<Frame> stack; // one a value open, so as deep as the text nests
    std::map<const JsonSchema*, long long> keptItems; // so far, by the schema of the list
};
} // namespace

std::string readJson(const std::string& text, const JsonSchema& schema, JsonPart& root) {
    root = JsonPart();
    const std::optional<Token> tooLong = firstTokenTooLong(text);
    if (tooLong) {
        return "it holds a " + std::string(tooLong->kind) + " of " +
               std::to_string(tooLong->length) + " characters at " + placeOf(text, tooLong->start) +
               ", longer than the " + std::to_string(tooLong->most) + " the import reads of one";
    }
    KeptTree tree(schema, root);
    const bool read = Json::sax_parse(text, &tree);
    if (!read || !tree.problem.empty()) {
        root = JsonPart();
        return tree.problem.empty() ? "not well-formed JSON" : tree.problem;
    }
    return std::string();
}
