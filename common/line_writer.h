#pragma once
// The engine's host for a file: every line that the engine ends, followed by
// the chosen line end, streamed through a buffer to a file descriptor (or
// gathered in a string). The engine can write into it directly
// (korvelin/engine.h), so that Text and NewLine inline into its output
// primitives.
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "token_class.h"

namespace korvelin {

class LineWriter {
public:
    LineWriter(int fd, std::string_view lineEnd);
    LineWriter(std::string& into, std::string_view lineEnd);
    ~LineWriter();
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    void Text(std::string_view text, TokenClass cls) {
        if (text.empty()) return;
        if (cls != ClassLayout) {
            lineHasText_ = true;
            layoutStart_ = -1;
        } else if (layoutStart_ < 0) {
            layoutStart_ = std::ptrdiff_t(used_);
        }
        Put(text);
    }
    void NewLine() {
        Put(lineEnd_);
        lineHasText_ = false;
        layoutStart_ = -1;
    }

    // After the run. The layout after the last line end (the closing
    // indentation) is left out; text there is kept and given a line end.
    // Then writes out the buffer. False when a write failed (see Error).
    bool Finish();
    // Everything written goes to fd as well.
    void CopyTo(int fd) { copyFd_ = fd; }
    // Told how many bytes have been written in all after each write-out.
    void AfterWriteOut(std::function<void(std::uint64_t)> told) { afterWriteOut_ = std::move(told); }
    int Error() const { return error_; }  // errno of the first failed write, else 0

    // Each page of a new buffer costs a fault on first use: a small buffer
    // written out more often is cheaper than a large one.
    static constexpr std::size_t kBufferSize = 64 * 1024;

private:
    // Most texts are a few characters: those are copied in place, with at
    // most two loads and two stores that overlap. Everything else leaves
    // this path by a jump, so that it saves no registers.
    void Put(std::string_view bytes) {
        const std::size_t n = bytes.size();
        if (n <= 16 && n <= kBufferSize - used_) [[likely]] {
            char* to = buffer_.get() + used_;
            const char* from = bytes.data();
            if (n >= 8) {
                Copy2<std::uint64_t>(to, from, n);
            } else if (n >= 4) {
                Copy2<std::uint32_t>(to, from, n);
            } else if (n > 0) {
                to[0] = from[0];
                to[n / 2] = from[n / 2];
                to[n - 1] = from[n - 1];
            }
            used_ += n;
        } else {
            PutLong(bytes);
        }
    }
    // Longer texts, and those that do not fit (PutSlow).
    [[gnu::noinline]] void PutLong(std::string_view bytes);
    // The first and the last sizeof(Word) of n characters, sizeof(Word) <= n.
    template <typename Word>
    static void Copy2(char* to, const char* from, std::size_t n) {
        Word head, tail;
        std::memcpy(&head, from, sizeof head);
        std::memcpy(&tail, from + n - sizeof tail, sizeof tail);
        std::memcpy(to, &head, sizeof head);
        std::memcpy(to + n - sizeof tail, &tail, sizeof tail);
    }
    // Writes out what it must to make room (Flush), then copies.
    [[gnu::noinline, gnu::cold]] void PutSlow(std::string_view bytes);
    // Writes out the buffer but for the layout since the line's last other
    // text, which may yet prove to be the closing indentation: that moves to
    // the front.
    void Flush();
    // Writes out all of the buffer; layout written counts as text of its line.
    void FlushAll();
    void WriteOut(const char* p, std::size_t size);

    int fd_ = -1;
    std::string* into_ = nullptr;  // instead of fd_
    int copyFd_ = -1;
    std::string lineEnd_;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
    // Where the layout since the line's last other text begins in the
    // buffer; -1 when there is none or it has already been written out
    // (only when it alone filled the buffer).
    std::ptrdiff_t layoutStart_ = -1;
    bool lineHasText_ = false;  // text other than layout since the last line end
    int error_ = 0;
    std::uint64_t writtenOut_ = 0;
    std::function<void(std::uint64_t)> afterWriteOut_;
};

}  // namespace korvelin
