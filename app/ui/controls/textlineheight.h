#pragma once
// The line height of a text item's paragraphs, as a multiple of the line's natural height.
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <QQuickTextDocument>
class QTextDocument;

namespace quorvel {

// Gives every paragraph of `document` the proportional line height `factor`. Does nothing when
// they all have it already: setting the format again would announce a text change again.
void applyLineHeight(QTextDocument* document, double factor);

// TextLineHeight { document: edit.textDocument; factor: 1.5 } keeps the line height of a
// TextEdit's paragraphs at `factor`, also after its text changes.
class TextLineHeight : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QQuickTextDocument* document READ document WRITE setDocument NOTIFY documentChanged)
    Q_PROPERTY(double factor READ factor WRITE setFactor NOTIFY factorChanged)
public:
    explicit TextLineHeight(QObject* parent = nullptr) : QObject(parent) {}

    QQuickTextDocument* document() const { return document_; }
    void setDocument(QQuickTextDocument* document);
    double factor() const { return factor_; }
    void setFactor(double factor);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void documentChanged();
    void factorChanged();

private:
    void apply();
    void applyToEdit(int position, int added);

    QPointer<QQuickTextDocument> document_;
    QMetaObject::Connection contents_;
    double factor_ = 1.0;
    bool complete_ = false;
};

} // namespace quorvel
