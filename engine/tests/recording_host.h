#pragma once
// A host that records every callback of a run, and the lines it would show.
#include <string>
#include <string_view>
#include <vector>

#include "format_run.h"

namespace korvelin::testing {

struct HostCall {
    char Kind;  // 'T' WriteText, 'N' WriteNewLine, 'M' ReportMessage
    std::string Text;
    int Class = 0;
    friend bool operator==(const HostCall&, const HostCall&) = default;
};
std::ostream& operator<<(std::ostream& os, const HostCall& call);

struct RecordingHost {
    std::vector<HostCall> Calls;

    WriteTextProc WriteText() {
        return [this](std::string_view t, TokenClass c) { Calls.push_back({'T', std::string(t), c}); };
    }
    WriteNewLineProc WriteNewLine() {
        return [this] { Calls.push_back({'N', {}, 0}); };
    }
    ReportMessageProc ReportMessage() {
        return [this](std::string_view t) { Calls.push_back({'M', std::string(t), 0}); };
    }

    // The lines a host that appends every text shows, the text after the last
    // line end included as a last line.
    std::vector<std::string> Lines() const;
    std::vector<std::string> Messages() const;
};

inline FormatOptions ShowcaseOptions() { return {2, 2, 2, 2, 0, 2, 0, 0, 3}; }

// Expected calls, shortly: a text (layout unless a class is given), a line
// end, a message.
inline HostCall T(std::string text, int cls = ClassLayout) { return {'T', std::move(text), cls}; }
inline const HostCall N{'N', {}, 0};
inline HostCall M(std::string text) { return {'M', std::move(text), 0}; }

// Formats text in memory with the real engine into a recording host.
RecordingHost FormatRecorded(std::string_view source, const FormatOptions& options = ShowcaseOptions());

// The texts with their classes, layout left out.
std::vector<HostCall> Words(const RecordingHost& host);

}  // namespace korvelin::testing
