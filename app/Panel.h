#pragma once
// Panels with alignment: a child aligned to the top or the left takes its
// own height or width along that edge, in the order the children were
// aligned; a child aligned to the client area fills what is left. Hidden
// children take no room.
#include <QFrame>
#include <QLayout>
#include <QList>
#include <QString>

namespace korvelin::app {

enum class TAlign { Top, Left, Client };

// Lays out the widgets of one parent by their alignment. It asks for no
// room of its own, so a window can be made as small as the user likes.
class TAlignLayout : public QLayout {
public:
    explicit TAlignLayout(QWidget* parent);
    ~TAlignLayout() override;

    void AddAligned(QWidget* widget, TAlign align);
    void SetAlign(QWidget* widget, TAlign align);
    TAlign Align(QWidget* widget) const;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Entry {
        QLayoutItem* Item;
        TAlign Align;
    };
    QList<Entry> Entries;
};

// A raised panel with a centred caption, the usual container of the forms.
class TPanel : public QFrame {
    Q_OBJECT
public:
    explicit TPanel(QWidget* parent, const QString& caption = QString());

    QString Caption() const { return CaptionText; }

    // Places child inside this panel by its alignment.
    void AddAligned(QWidget* child, TAlign align);
    void SetChildAlign(QWidget* child, TAlign align);
    TAlign ChildAlign(QWidget* child) const;
    // Lays the aligned children out again, at once.
    void Realign();

    // The width kept for a left-aligned panel, or its height when aligned to
    // the top; the parent panel lays out again at once.
    void SetWidth(int width);
    void SetHeight(int height);

    // Showing or hiding a panel lays out its parent again at once.
    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TAlignLayout* Aligner();
    void RealignParent();

    QString CaptionText;
};

}  // namespace korvelin::app
