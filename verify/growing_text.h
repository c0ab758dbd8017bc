#pragma once
// Two texts read in step while the second is still being written: as far
// as what is written of it allows, with the same answer in the end as
// ReadWhileSame over the whole of both.
#include <cstddef>

#include "code_token_reader.h"

namespace korvelin::verify {

// What is written of a text, and how much of it a reader may be given.
// That ends just after a line end: every token and every gap that goes on
// past a line end runs to its closer or to the end of the text, so what a
// reader reads before such an end stands unless it reaches the end. The
// text also ends at a NUL or a Ctrl-Z, as a whole text read does.
class GrowingText {
public:
    explicit GrowingText(const char* data) : data_(data) {}

    // Its first size bytes are written (size never shrinks); complete: that
    // is all of it.
    void Written(std::size_t size, bool complete);

    // Where a reader may be told the text ends (CodeTokenReader::ReadOn).
    const char* End() const { return data_ + readable_; }
    // Whether End is where the whole text ends.
    bool Final() const { return final_; }

private:
    const char* data_;
    std::size_t seen_ = 0;        // looked through for a NUL or a Ctrl-Z
    std::size_t readable_ = 0;
    bool final_ = false;
};

enum class InStep { Answered, Paused, WantsMore };

// ReadWhileSame(a, b, at, pauseAfter) with b reading text (b's end set
// from it): Answered and Paused as true and false from it; WantsMore, with
// a, b and at as they were, when b came to the end of what is written
// before there was an answer.
InStep ReadWhileSameSoFar(CodeTokenReader& a, CodeTokenReader& b, const GrowingText& text,
                          TokenPair& at, std::size_t pauseAfter);

}  // namespace korvelin::verify
