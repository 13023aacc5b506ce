// The text form of .x files as a tree of data objects: each object has its template's name,
// an optional name of its own, a flat list of its values (numbers and strings, separators
// dropped) and its child objects and references in file order. Template declarations are
// skipped; what the values mean is left to x_scene. Binary and compressed files are refused.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct XValue {
    double number = 0;
    // Index into the object's strings, or -1 for a number.
    int32_t stringIndex = -1;
};

struct XNode {
    std::string type;  // the template name; empty for a reference
    std::string name;  // the object's own name, or the name a reference points at
    bool reference = false;
    uint32_t line = 0;
    std::vector<XValue> values;
    std::vector<std::string> strings;
    std::vector<XNode> children;
};

// Objects deeper than this are refused, so that a hostile file cannot exhaust the stack.
constexpr uint32_t kMaxXNesting = 128;

// Parses a whole file into its top-level objects. On failure `error` names the line and fault.
bool parseXText(std::string_view bytes, std::vector<XNode>& objects, std::string& error);

// Reads an object's values in order, checking each against its kind and the values left.
class XValueReader {
public:
    explicit XValueReader(const XNode& node) : node_(node) {}

    size_t remaining() const { return node_.values.size() - next_; }
    bool readUInt(uint32_t& out);
    bool readFloat(float& out);
    bool readString(std::string& out);
    // Several floats in a row.
    bool readFloats(float* out, size_t count);

private:
    const XNode& node_;
    size_t next_ = 0;
};

}  // namespace qv
