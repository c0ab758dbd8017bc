#pragma once
// A unified diff of two texts, as diff -u, git apply and patch -p1 read it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korvelin::cli {

// The line edits that turn one text into another: found where the texts
// are (a worker), written where the output goes (in input order). It holds
// the texts, their lines as 32-bit offsets and one byte per line of the
// script, so that a large file's diff needs little more than the two texts.
class LineEdits {
public:
    // Throws std::bad_alloc for a text of 4 GB or more.
    LineEdits(std::string before, std::string after);

    // "--- a/NAME", "+++ b/NAME" (quoted as QuotedName quotes) and hunks
    // with three lines of context, in pieces of some kilobytes; nothing
    // when the texts are equal.
    void Write(const std::string& name, const std::function<void(std::string_view)>& write) const;

    enum class Op : char { Same = ' ', Removed = '-', Added = '+' };

private:
    std::string_view LineA(std::size_t i) const { return Line(before_, a_, i); }
    std::string_view LineB(std::size_t i) const { return Line(after_, b_, i); }
    static std::string_view Line(const std::string& text, const std::vector<std::uint32_t>& starts, std::size_t i) {
        return std::string_view(text).substr(starts[i], starts[i + 1] - starts[i]);
    }
    void EditScript(int a0, int a1, int b0, int b1);

    std::string before_, after_;
    std::vector<std::uint32_t> a_, b_;  // where each line starts, and the end
    std::vector<Op> ops_;
};

// The whole diff as one text; empty when the texts are equal.
std::string UnifiedDiff(const std::string& name, std::string_view before, std::string_view after);

}  // namespace korvelin::cli
