#include "BigText.h"

namespace korvelin {

TBigText::TBigText(QWidget* parent) : QAbstractScrollArea(parent) { resize(320, 200); }
TBigText::~TBigText() = default;
void TBigText::AddLine(std::string_view, bool) {}
void TBigText::AddColoredLine(std::string_view, TColor, TColor, bool) {}
void TBigText::Clear() {}
void TBigText::LoadFromFile(const std::string&) {}
std::int32_t TBigText::Count() const { return 0; }
void TBigText::RecalcRange() {}
void TBigText::UpdateScrollBars() {}
void TBigText::ScrollTo(std::int32_t, std::int32_t) {}
void TBigText::HandleScroll(std::int32_t, std::int32_t, std::int32_t) {}
void TBigText::FontChanged(QObject*) {}
void TBigText::SetFont(const QFont& font) { font_ = font; }
void TBigText::SetFillBack(bool value) { fillBack_ = value; }
void TBigText::SetScrollBars(TScrollStyle value) { scrollBars_ = value; }
void TBigText::SetColor(TColor value) { color_ = value; }
void TBigText::SetParentColor(bool value) { parentColor_ = value; }
std::string_view TBigText::LineText(std::int32_t index) const {
    return static_cast<const char*>(textList_.Get(index));
}
const TTextAttributes& TBigText::LineAttributes(std::int32_t index) const {
    return *static_cast<const TTextAttributes*>(attrList_.Get(index));
}
QSize TBigText::sizeHint() const { return {320, 200}; }
void TBigText::paintEvent(QPaintEvent*) {}
void TBigText::resizeEvent(QResizeEvent*) {}
void TBigText::keyPressEvent(QKeyEvent*) {}
void TBigText::mousePressEvent(QMouseEvent*) {}
void TBigText::scrollContentsBy(int, int) {}
bool TBigText::HasWindow() const { return false; }
void TBigText::ScrollBarAction(int, int) {}
void TBigText::ApplyScrollBarPolicies() {}
void TBigText::Purge() {}
void TBigText::StoreLine(std::string_view, TColor, TColor) {}
void TBigText::ReleaseLines() {}
QRect TBigText::RowRect(std::int32_t) const { return {}; }

}  // namespace korvelin
