#include "growing_text.h"

#include <algorithm>
#include <cstring>

namespace korvelin::verify {

namespace {

// Just after the last LF or CR in [from, to); from when there is none. A
// CR last may be the first half of a CRLF: the gap it stands in then runs
// to the end, and is read again.
const char* AfterLastLineEnd(const char* from, const char* to) {
    const char* after = from;
    for (const char c : {'\n', '\r'})
        if (const void* at = ::memrchr(from, c, std::size_t(to - from)))
            after = std::max(after, static_cast<const char*>(at) + 1);
    return after;
}

}  // namespace

void GrowingText::Written(std::size_t size, bool complete) {
    if (final_) return;
    const char* stop = data_ + seen_ + CodeTextLength({data_ + seen_, size - seen_});
    seen_ = size;
    if (stop != data_ + size) {
        readable_ = std::size_t(stop - data_);
        final_ = true;
        return;
    }
    if (complete) {
        readable_ = size;
        final_ = true;
        return;
    }
    readable_ = std::size_t(AfterLastLineEnd(data_ + readable_, data_ + size) - data_);
}

InStep ReadWhileSameSoFar(CodeTokenReader& a, CodeTokenReader& b, const GrowingText& text,
                          TokenPair& at, std::size_t pauseAfter) {
    b.ReadOn(text.End());
    const CodeTokenReader aBefore = a, bBefore = b;
    const TokenPair atBefore = at;
    const bool answered = ReadWhileSame(a, b, at, pauseAfter);
    if (!text.Final() && b.Position() == text.End()) {
        a = aBefore;
        b = bBefore;
        at = atBefore;
        return InStep::WantsMore;
    }
    return answered ? InStep::Answered : InStep::Paused;
}

}  // namespace korvelin::verify
