#pragma once
// The learner's code beside the reference solution: rows of the two texts side by side, with
// differing lines marked and, within changed lines, the differing words. White space alone is
// not a difference unless `ignoreWhitespace` is turned off.
#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

class CodeComparison : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString left READ left WRITE setLeft NOTIFY leftChanged)
    Q_PROPERTY(QString right READ right WRITE setRight NOTIFY rightChanged)
    Q_PROPERTY(bool ignoreWhitespace READ ignoreWhitespace WRITE setIgnoreWhitespace NOTIFY ignoreWhitespaceChanged)
    // Backgrounds of marked words on each side.
    Q_PROPERTY(QColor leftMark READ leftMark WRITE setLeftMark NOTIFY marksChanged)
    Q_PROPERTY(QColor rightMark READ rightMark WRITE setRightMark NOTIFY marksChanged)
    // One map per row: kind ("same", "changed", "removed", "added", "spacing"), leftNumber and
    // rightNumber (1-based, 0 when the side has no line), leftHtml and rightHtml (the line as
    // rich text, marks included), leftText and rightText (plain).
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(int differences READ differences NOTIFY rowsChanged)

public:
    explicit CodeComparison(QObject* parent = nullptr);

    QString left() const { return left_; }
    void setLeft(const QString& text);
    QString right() const { return right_; }
    void setRight(const QString& text);
    bool ignoreWhitespace() const { return ignoreWhitespace_; }
    void setIgnoreWhitespace(bool ignore);
    QColor leftMark() const { return leftMark_; }
    void setLeftMark(const QColor& c);
    QColor rightMark() const { return rightMark_; }
    void setRightMark(const QColor& c);
    QVariantList rows() const { return rows_; }
    int differences() const { return differences_; }

signals:
    void leftChanged();
    void rightChanged();
    void ignoreWhitespaceChanged();
    void marksChanged();
    void rowsChanged();

private:
    void update();

    QString left_, right_;
    bool ignoreWhitespace_ = true;
    QColor leftMark_{0xFE, 0xCA, 0xCA};
    QColor rightMark_{0xBB, 0xF7, 0xD0};
    QVariantList rows_;
    int differences_ = 0;
};

} // namespace quorvel
