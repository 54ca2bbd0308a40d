#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct JsonSchema;

// A list of objects a reader walks into, by its key: each item kept by the schema items, and
// items of that schema, in all such lists of the text together, no more than most.
struct JsonList {
    std::string key;
    const JsonSchema* items;
    long long most;
    const char* what; // the items, for the refusal ("layers")
};

// Which parts of a JSON object a reader keeps: the fields it reads, the lists of objects it
// walks into (each object kept by a schema of its own, which may be this one again), and one list
// of ids it keeps as numbers. Everything else is passed over without being built. A kept field
// of text is a name, up to ImportLimits::longestName bytes, but for the fields of longer text.
struct JsonSchema {
    using IdOf = std::optional<std::uint32_t> (*)(const nlohmann::json& item);

    explicit JsonSchema(std::vector<std::string> fields, std::vector<JsonList> lists = {},
                        std::string ids = std::string(), IdOf idOf = nullptr,
                        std::vector<std::string> longTexts = {})
        : fields(std::move(fields)), lists(std::move(lists)), ids(std::move(ids)), idOf(idOf),
          longTexts(std::move(longTexts)) {}

    std::vector<std::string> fields;
    std::vector<JsonList> lists;
    std::string ids;                    // empty when none
    IdOf idOf;                          // an item of the ids list as an id, or none
    std::vector<std::string> longTexts; // fields of up to ImportLimits::longestText characters
};

// A list of ids as the reader kept it: the ids up to the first item that is none, and no more than
// ImportLimits::mostTiles + 1 of them (enough to tell a list longer than any map's).
struct JsonIds {
    bool present = false;
    std::vector<std::uint32_t> ids;
    size_t count = 0; // the items the list held
    // The first item that is no id (a list or object as an empty one), and how many came before.
    std::optional<nlohmann::json> firstOther;
    size_t firstOtherAt = 0;
};

// What the reader kept of a JSON value. For an object, value holds its kept fields (a list or
// object where a field is as an empty one of its kind); for any other value, the value itself
// (a list or object as an empty one). A key written twice keeps the later value, as Tiled does.
struct JsonPart {
    nlohmann::json value = nlohmann::json::object();
    std::map<std::string, std::vector<JsonPart>> lists;
    JsonIds ids;
};

// Reads JSON in one pass through the library's event interface, keeping of it what the schema
// names and building nothing else, so a key or value the import does not read costs only the time
// to pass it. The library's lexer holds two copies of each token it reads, so before it starts a
// text holding a string longer than ImportLimits::longestText, or a number longer than
// ImportLimits::longestNumber, is refused by the token's kind, place and length, wherever it
// lies. The reader's stack of open values is on the heap, and a text nested deeper than
// ImportLimits::deepestNesting is refused as soon as the reader gets there; one holding more
// items in kept lists than the list allows is refused when it reaches the next, and one whose
// kept name or text is longer than its limit when it reaches it. A whole number too large for 64
// bits, which the library would silently take as an approximate fraction, is refused quoting it
// as written, and so is a number past a double's range, wherever either lies. Empty, with what
// was kept in root, when the text is such JSON; otherwise why not, as the end of a sentence ("not
// well-formed JSON (line 1, column 9: ...)").
std::string readJson(const std::string& text, const JsonSchema& schema, JsonPart& root);
