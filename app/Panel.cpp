/*
 * Arranges child widgets along the edges of a panel from an ordered list of entries. Changes made
 * through the panel rerun the layout directly instead of waiting for Qt's posted layout request,
 * and a panel's own change of size or visibility is passed up to its parent panel. The layout's
 * own methods only invalidate, so the panel follows them with Realign.
 */
#include "Panel.h"

#include <QPainter>
#include <QWidgetItem>

#include <algorithm>

namespace korvelin::app {

TAlignLayout::TAlignLayout(QWidget* parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    setSizeConstraint(QLayout::SetNoConstraint);
}

// Deletes the layout items only; the widgets belong to their parent widget.
TAlignLayout::~TAlignLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void TAlignLayout::AddAligned(QWidget* widget, TAlign align) {
    addChildWidget(widget);
    Entries.append({new QWidgetItem(widget), align});
    invalidate();
}

void TAlignLayout::SetAlign(QWidget* widget, TAlign align) {
    for (Entry& entry : Entries)
        if (entry.Item->widget() == widget) entry.Align = align;
    invalidate();
}

// A widget that was never added reads as Client.
TAlign TAlignLayout::Align(QWidget* widget) const {
    for (const Entry& entry : Entries)
        if (entry.Item->widget() == widget) return entry.Align;
    return TAlign::Client;
}

void TAlignLayout::addItem(QLayoutItem* item) { Entries.append({item, TAlign::Client}); }

int TAlignLayout::count() const { return int(Entries.size()); }

QLayoutItem* TAlignLayout::itemAt(int index) const {
    return index >= 0 && index < Entries.size() ? Entries[index].Item : nullptr;
}

QLayoutItem* TAlignLayout::takeAt(int index) {
    if (index < 0 || index >= Entries.size()) return nullptr;
    return Entries.takeAt(index).Item;
}

QSize TAlignLayout::sizeHint() const { return {0, 0}; }

QSize TAlignLayout::minimumSize() const { return {0, 0}; }

// Each placed edge shrinks the rectangle left for the next. With 500 by 300 at the origin, a top
// child 30 high leaves 500 by 270 from y 30; a left child 100 wide then leaves 400 by 270 from x
// 100.
void TAlignLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    // Inside the parent's frame, whichever rectangle the caller passes.
    QRect rest = parentWidget() ? rect.intersected(parentWidget()->contentsRect()) : rect;
    // Top edges first, then left edges, then the client area, as the toolkit
    // the forms were designed in does.
    for (const TAlign pass : {TAlign::Top, TAlign::Left, TAlign::Client}) {
        for (const Entry& entry : Entries) {
            QWidget* widget = entry.Item->widget();
            // isHidden, unlike isVisible, is false for children of a window not yet shown, so they
            // are laid out before it opens.
            if (entry.Align != pass || !widget || widget->isHidden()) continue;
            switch (pass) {
                case TAlign::Top: {
                    const int height = widget->height();
                    widget->setGeometry(rest.left(), rest.top(), rest.width(), height);
                    rest.setTop(rest.top() + height);
                    break;
                }
                case TAlign::Left: {
                    const int width = widget->width();
                    widget->setGeometry(rest.left(), rest.top(), width, rest.height());
                    rest.setLeft(rest.left() + width);
                    break;
                }
                // The remaining rectangle is not reduced here, so several visible client children
                // share the same area. The clamp covers edges that together exceed the panel.
                case TAlign::Client:
                    widget->setGeometry(rest.left(), rest.top(), std::max(rest.width(), 0),
                                        std::max(rest.height(), 0));
                    break;
            }
        }
    }
}

TPanel::TPanel(QWidget* parent, const QString& caption) : QFrame(parent), CaptionText(caption) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
}

// Creates the layout on first use; constructing it with this panel installs it and gives the panel
// ownership.
TAlignLayout* TPanel::Aligner() {
    if (auto* aligner = dynamic_cast<TAlignLayout*>(layout())) return aligner;
    return new TAlignLayout(this);
}

void TPanel::AddAligned(QWidget* child, TAlign align) {
    Aligner()->AddAligned(child, align);
    Realign();
}

void TPanel::SetChildAlign(QWidget* child, TAlign align) {
    Aligner()->SetAlign(child, align);
    Realign();
}

TAlign TPanel::ChildAlign(QWidget* child) const {
    const auto* aligner = dynamic_cast<const TAlignLayout*>(layout());
    return aligner ? aligner->Align(child) : TAlign::Client;
}

void TPanel::Realign() {
    if (auto* aligner = dynamic_cast<TAlignLayout*>(layout())) aligner->setGeometry(contentsRect());
}

// Does nothing unless the direct parent is a TPanel.
void TPanel::RealignParent() {
    if (auto* parent = qobject_cast<TPanel*>(parentWidget())) parent->Realign();
}

void TPanel::SetWidth(int width) {
    resize(width, height());
    RealignParent();
}

void TPanel::SetHeight(int height) {
    resize(width(), height);
    RealignParent();
}

void TPanel::setVisible(bool visible) {
    // Must come before the parent's layout, which reads the hidden state.
    QFrame::setVisible(visible);
    RealignParent();
}

void TPanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (CaptionText.isEmpty()) return;
    QPainter painter(this);
    painter.drawText(contentsRect(), Qt::AlignCenter | Qt::TextSingleLine, CaptionText);
}

}  // namespace korvelin::app
