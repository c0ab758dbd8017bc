#include "growing_text.h"

#include <algorithm>
#include <cstring>

namespace korvelin::verify {

namespace {

// The first NUL or Ctrl-Z in [from, to); to when there is none.
const char* FirstStop(const char* from, const char* to) {
    const std::size_t n = std::size_t(to - from);
    const void* nul = std::memchr(from, '\0', n);
    const void* ctrlZ = std::memchr(from, '\x1a', nul ? std::size_t(static_cast<const char*>(nul) - from) : n);
    return static_cast<const char*>(ctrlZ ? ctrlZ : nul ? nul : to);
}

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
    const char* stop = FirstStop(data_ + seen_, data_ + size);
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
