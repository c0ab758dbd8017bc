/*
 * Compares two texts line by line and prints their difference as hunks. The constructor splits
 * both texts into lines, strips the common head and tail and has EditScript find the edits
 * between, so ops_ describes the whole script in order. Write then replays ops_ against both
 * texts, advancing a position in each. Equal texts leave ops_ empty and write nothing.
 */
#include "unified_diff.h"

#include <algorithm>
#include <new>

#include "quoted_names.h"

namespace korvelin::cli {

namespace {

using Op = LineEdits::Op;

// Gives one offset per line plus the end, so line i runs from starts[i] to starts[i + 1], its line
// feed included: "a\nb" gives 0, 2, 3, and an empty text just 0, which is no lines.
std::vector<std::uint32_t> LineStarts(std::string_view text) {
    if (text.size() > UINT32_MAX) throw std::bad_alloc();
    std::vector<std::uint32_t> starts;
    starts.reserve(std::size_t(std::count(text.begin(), text.end(), '\n')) + 2);
    starts.push_back(0);
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        at = end == std::string_view::npos ? text.size() : end + 1;
        starts.push_back(std::uint32_t(at));
    }
    return starts;
}

// Beyond this many changed lines the middle is shown as removed and added
// whole: a shortest script's cost grows with the square of its length.
constexpr int kMaxEdits = 2000;

// A line carries its own line feed, so "x" and "x\n" differ; only a last line can lack one and
// need the marker.
void AppendLine(std::string& out, char mark, std::string_view line) {
    out += mark;
    out += line;
    if (!line.ends_with('\n')) out += "\n\\ No newline at end of file\n";
}

// start counts from 0: Range(4, 3) is "5,3", Range(4, 1) is "5" and Range(4, 0) is "4,0".
std::string Range(int start, int count) {
    // A range of no lines names the line before it.
    std::string range = std::to_string(count == 0 ? start : start + 1);
    if (count != 1) range += ',';
    if (count != 1) range += std::to_string(count);
    return range;
}

}  // namespace

LineEdits::LineEdits(std::string before, std::string after)
    : before_(std::move(before)), after_(std::move(after)) {
    if (before_ == after_) return;
    a_ = LineStarts(before_);
    b_ = LineStarts(after_);
    const int n = int(a_.size() - 1), m = int(b_.size() - 1);
    int head = 0;
    while (head < n && head < m && LineA(head) == LineB(head)) ++head;
    // The tail stops where the head ended, so that no line counts twice: for "x\n" and "x\nx\n"
    // the head takes 1 and the tail 0, leaving one added line.
    int tail = 0;
    while (tail < n - head && tail < m - head && LineA(n - 1 - tail) == LineB(m - 1 - tail)) ++tail;
    ops_.assign(std::size_t(head), Op::Same);
    EditScript(head, n - tail, head, m - tail);
    ops_.insert(ops_.end(), std::size_t(tail), Op::Same);
}

// Myers' shortest edit script of a[a0,a1) into b[b0,b1), appended to ops_.
// A first pass finds whether there is one within kMaxEdits, keeping nothing;
// only then a second keeps, for each step, the diagonals it reached.
void LineEdits::EditScript(int a0, int a1, int b0, int b1) {
    const int n = a1 - a0, m = b1 - b0, max = std::min(n + m, kMaxEdits);
    // A spare slot on each side lets the search read k - 1 and k + 1 at the outermost diagonals.
    const int offset = max + 1;
    std::vector<std::vector<int>> trace;  // step d: diagonals -d..d
    const auto search = [&](bool keep) {
        std::vector<int> v(std::size_t(2 * offset + 1), 0);
        for (int d = 0; d <= max; ++d) {
            for (int k = -d; k <= d; k += 2) {
                int x = (k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1])) ? v[offset + k + 1]
                                                                                       : v[offset + k - 1] + 1;
                int y = x - k;
                while (x < n && y < m && LineA(std::size_t(a0 + x)) == LineB(std::size_t(b0 + y))) ++x, ++y;
                v[offset + k] = x;
                if (x >= n && y >= m) return d;
            }
            // The step that reaches the end returns before this, so trace holds steps 0 to found -
            // 1. Step d takes 2d + 1 ints, so 2000 edits keep 4,000,000.
            if (keep) trace.emplace_back(v.begin() + (offset - d), v.begin() + (offset + d + 1));
        }
        return -1;
    };
    const int found = search(false);
    if (found < 0) {
        ops_.insert(ops_.end(), std::size_t(n), Op::Removed);
        ops_.insert(ops_.end(), std::size_t(m), Op::Added);
        return;
    }
    search(true);
    std::vector<Op> reversed;
    int x = n, y = m;
    for (int d = found; d > 0; --d) {
        const std::vector<int>& prev = trace[std::size_t(d - 1)];
        const auto at = [&](int k) { return prev[std::size_t(k + d - 1)]; };
        const int k = x - y;
        // Repeats the choice search made, from the same values. With one line replaced by another,
        // d = 2 and k = 0 see 0 and 1 beside them, so the last edit is the added line and the
        // removed one comes before it.
        const bool down = k == -d || (k != d && at(k - 1) < at(k + 1));
        const int pk = down ? k + 1 : k - 1;
        const int px = at(pk), py = px - pk;
        // Steps back over the matching lines that followed the edit, to the point just after it.
        while (x > px + (down ? 0 : 1) && y > py + (down ? 1 : 0)) {
            reversed.push_back(Op::Same);
            --x, --y;
        }
        reversed.push_back(down ? Op::Added : Op::Removed);
        x = px, y = py;
    }
    while (x > 0 && y > 0) {
        reversed.push_back(Op::Same);
        --x, --y;
    }
    ops_.insert(ops_.end(), reversed.rbegin(), reversed.rend());
}

void LineEdits::Write(const std::string& name, const std::function<void(std::string_view)>& write) const {
    if (before_ == after_) return;
    constexpr int kContext = 3;
    constexpr std::size_t kPiece = 64 * 1024;
    std::string out = "--- " + QuotedName("a/" + name) + "\n+++ " + QuotedName("b/" + name) + "\n";
    const int total = int(ops_.size());
    int i = 0, ai = 0, bi = 0;  // position in ops, a and b
    while (i < total) {
        if (ops_[i] == Op::Same) {
            ++i, ++ai, ++bi;
            continue;
        }
        // A hunk: from kContext lines before this change to kContext after
        // the last change that lies within 2 * kContext of the one before.
        const int lead = std::min(kContext, std::min(ai, bi));
        int end = i, lastChange = i;
        while (end < total) {
            // Six unchanged lines between two changes keep them in one hunk; a seventh splits it,
            // so contexts never overlap.
            if (ops_[end] != Op::Same) lastChange = end;
            else if (end - lastChange > 2 * kContext) break;
            ++end;
        }
        end = std::min(total, lastChange + 1 + kContext);
        int aCount = lead, bCount = lead;
        for (int j = i; j < end; ++j) {
            if (ops_[j] != Op::Added) ++aCount;
            if (ops_[j] != Op::Removed) ++bCount;
        }
        out += "@@ -" + Range(ai - lead, aCount) + " +" + Range(bi - lead, bCount) + " @@\n";
        for (int j = 0; j < lead; ++j) AppendLine(out, ' ', LineA(std::size_t(ai - lead + j)));
        for (; i < end; ++i) {
            switch (ops_[i]) {
            case Op::Same: AppendLine(out, ' ', LineA(std::size_t(ai++))); ++bi; break;
            case Op::Removed: AppendLine(out, '-', LineA(std::size_t(ai++))); break;
            case Op::Added: AppendLine(out, '+', LineB(std::size_t(bi++))); break;
            }
            if (out.size() >= kPiece) {
                // The callback gets a view of out, which is cleared next, so it must use the text
                // before it returns.
                write(out);
                out.clear();
            }
        }
    }
    // This piece is empty when the last line has just filled one.
    write(out);
}

std::string UnifiedDiff(const std::string& name, std::string_view before, std::string_view after) {
    std::string whole;
    LineEdits(std::string(before), std::string(after)).Write(name, [&](std::string_view piece) { whole += piece; });
    return whole;
}

}  // namespace korvelin::cli
