#pragma once
// Helpers for the view's tests: a view on the (offscreen) screen, access to
// its stores, and files in a scratch folder.
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "BigText.h"

namespace korvelin::testing {

// A view whose stores a test may put out of step.
class OpenBigText : public TBigText {
public:
    using TBigText::AttrList;
    using TBigText::TextList;
};

// A shown top-level view, so that it has its window; lines added with Show
// false until the test recalcs.
inline void ShowView(QWidget& view) {
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
}

inline std::vector<std::string> Lines(const TBigText& view) {
    std::vector<std::string> lines;
    for (std::int32_t i = 0; i < view.Count(); ++i) lines.emplace_back(view.LineText(i));
    return lines;
}

// Lines "first" on, each filled with dots to width columns when shorter.
inline void AddNumberedLines(TBigText& view, int first, int n, std::size_t width = 0) {
    for (int i = first; i < first + n; ++i) {
        std::string line = std::to_string(i);
        if (line.size() < width) line.resize(width, '.');
        view.AddLine(line, false);
    }
}

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    std::string Write(const std::string& name, const std::string& content) const;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace korvelin::testing
