#include "jsonReader.h"

#include "importLimits.h"

#include <cstdint>

using Json = nlohmann::ordered_json;

namespace {
// Builds the tree as the library's own parser does, counting how deep it is and what it refused.
class LimitedBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    explicit LimitedBuilder(Json& root) : tree(root, false) {}

    bool null() { return tree.null(); }
    bool boolean(bool value) { return tree.boolean(value); }
    bool number_integer(number_integer_t value) { return tree.number_integer(value); }
    bool number_unsigned(number_unsigned_t value) { return tree.number_unsigned(value); }
    bool number_float(number_float_t value, const string_t& written) {
        if (written.find_first_of(".eE") == std::string::npos) {
            problem =
                "it holds the number " + excerpt(written) + ", past any whole number a map holds";
            return false;
        }
        return tree.number_float(value, written);
    }
    bool string(string_t& value) { return tree.string(value); }
    bool binary(binary_t& value) { return tree.binary(value); }
    bool start_object(std::size_t elements) { return deeper() && tree.start_object(elements); }
    bool key(string_t& value) { return tree.key(value); }
    bool end_object() {
        --depth;
        return tree.end_object();
    }
    bool start_array(std::size_t elements) { return deeper() && tree.start_array(elements); }
    bool end_array() {
        --depth;
        return tree.end_array();
    }
    bool parse_error(std::size_t, const std::string& token,
                     const nlohmann::detail::exception& error) {
        // The library's message reads "[json.exception.parse_error.101] parse error at line 1,
        // column 9: ..." or "[json.exception.out_of_range.406] number overflow parsing '1e400'":
        // what follows "at ", or the tag, is what a reader needs. It quotes the token it stopped
        // at, which may be a number a million digits long.
        std::string message = error.what();
        const size_t quoted = token.empty() ? std::string::npos : message.find(token);
        if (quoted != std::string::npos) {
            message.replace(quoted, token.size(), excerpt(token));
        }
        const size_t at = message.find(" at "), tag = message.find("] ");
        problem = "not well-formed JSON (" +
                  (at != std::string::npos    ? message.substr(at + 4)
                   : tag != std::string::npos ? message.substr(tag + 2)
                                              : message) +
                  ")";
        return false;
    }

    std::string problem;

private:
    bool deeper() {
        if (++depth > ImportLimits::deepestNesting) {
            problem = nestedTooDeep();
            return false;
        }
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<Json> tree;
    int depth = 0;
};
} // namespace

std::string readJson(const std::string& text, Json& root) {
    root = Json();
    LimitedBuilder builder(root);
    const bool read = Json::sax_parse(text, &builder);
    if (!read || !builder.problem.empty()) {
        root = Json();
        return builder.problem.empty() ? "not well-formed JSON" : builder.problem;
    }
    return std::string();
}
