#pragma once
// The draft behind a task's code editor:
//
//   DraftEditor { document: area.textDocument; appState: ...; day: 3; index: 0 }
//
// reads the stored draft of task `index` of day `day` into the document once per task, and hands
// every change of the document's text to the state, exactly as typed.
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QQuickTextDocument>

namespace quorvel {

class AppState;

class DraftEditor : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QQuickTextDocument* document READ document WRITE setDocument NOTIFY documentChanged)
    Q_PROPERTY(quorvel::AppState* appState READ appState WRITE setAppState NOTIFY taskChanged)
    Q_PROPERTY(qint64 day READ day WRITE setDay NOTIFY taskChanged)
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY taskChanged)
    // The code of the day's mini project instead of a task's draft (`index` is not used).
    Q_PROPERTY(bool project READ project WRITE setProject NOTIFY taskChanged)
    // The line height the loaded text is given, as a multiple of the natural height.
    Q_PROPERTY(double lineHeight READ lineHeight WRITE setLineHeight NOTIFY lineHeightChanged)
    // The document's text exactly as typed: unlike a TextEdit's `text`, which gives no-break
    // spaces as plain spaces, it keeps every character (line breaks are "\n").
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    // Whether the document is empty: cheaper to follow than `text`, which copies the whole text.
    Q_PROPERTY(bool empty READ empty NOTIFY emptyChanged)

public:
    explicit DraftEditor(QObject* parent = nullptr);

    QQuickTextDocument* document() const { return document_; }
    void setDocument(QQuickTextDocument* document);
    AppState* appState() const { return appState_; }
    void setAppState(AppState* state);
    qint64 day() const { return day_; }
    void setDay(qint64 day);
    int index() const { return index_; }
    void setIndex(int index);
    bool project() const { return project_; }
    void setProject(bool project);
    double lineHeight() const { return lineHeight_; }
    void setLineHeight(double factor);
    QString text() const { return text_; }
    bool empty() const { return empty_; }

    // Gives every paragraph the line height again (after text was set from outside).
    Q_INVOKABLE void applyLineHeight();

    void classBegin() override {}
    void componentComplete() override;

signals:
    void documentChanged();
    void taskChanged();
    void lineHeightChanged();
    void textChanged();
    void emptyChanged();
    // The stored draft of another task was read into the document.
    void loaded();

private:
    void load();
    void reload();
    void contentsChange(int position, int removed, int added);
    void contentsChanged();
    void noteEmpty();
    // Reads the whole text from the document again.
    void readText();

    QPointer<QQuickTextDocument> document_;
    QMetaObject::Connection contents_;
    QMetaObject::Connection change_;
    // The document's text as `text` gives it, kept up to date edit by edit: handing it to the
    // store on each key then copies nothing, however long the draft is.
    QString text_;
    // Whether the document reported where its text changed since the last change of its
    // contents; when it did not, the text is read again.
    bool edited_ = false;
    QPointer<AppState> appState_;
    qint64 day_ = 0;
    int index_ = -1;
    bool project_ = false;
    bool loadedProject_ = false;
    double lineHeight_ = 1.0;
    bool complete_ = false;
    bool empty_ = true;
    bool loading_ = false;
    // The task whose draft the document holds: fixed when the draft was read.
    bool hasTask_ = false;
    qint64 loadedDay_ = 0;
    int loadedIndex_ = -1;
};

} // namespace quorvel
