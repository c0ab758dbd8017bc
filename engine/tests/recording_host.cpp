/*
 * Stores a run's callbacks in order in one list and derives views from it: the displayed lines,
 * the messages, and the texts without layout. The views read that list afresh and leave it
 * unchanged.
 */
#include "recording_host.h"

#include <ostream>

namespace korvelin::testing {

std::ostream& operator<<(std::ostream& os, const HostCall& call) {
    os << call.Kind;
    // A line end carries no text, so N is printed bare.
    if (call.Kind != 'N') os << '"' << call.Text << '"';
    if (call.Kind == 'T') os << '/' << call.Class;
    return os;
}

std::vector<std::string> RecordingHost::Lines() const {
    // Starts with one open line, so A followed by a line end gives "A" and "".
    std::vector<std::string> lines(1);
    for (const HostCall& c : Calls) {
        if (c.Kind == 'T') lines.back() += c.Text;
        if (c.Kind == 'N') lines.emplace_back();
    }
    return lines;
}

RecordingHost FormatRecorded(std::string_view source, const FormatOptions& options) {
    RecordingHost host;
    FormatText(source, host.WriteText(), host.WriteNewLine(), host.ReportMessage(), options);
    return host;
}

std::vector<HostCall> Words(const RecordingHost& host) {
    std::vector<HostCall> words;
    for (const HostCall& c : host.Calls)
        if (c.Kind == 'T' && c.Class != ClassLayout) words.push_back(c);
    return words;
}

std::vector<std::string> RecordingHost::Messages() const {
    std::vector<std::string> messages;
    for (const HostCall& c : Calls)
        if (c.Kind == 'M') messages.push_back(c.Text);
    return messages;
}

}  // namespace korvelin::testing
