#pragma once

#include <QDialog>

class QPushButton;
class QStatusBar;

namespace zlv {

struct AppContext;
class CommentPhrasePanel;
class DataGrid;
class DbMemo;

// "教师评语编辑中心": a student's comment (`老师评语`) built from the phrase lists and stored
// with one update statement; the phrase lists are kept here too.
class CommentsEditor final : public QDialog {
    Q_OBJECT
public:
    explicit CommentsEditor(AppContext& context, QWidget* parent = nullptr);
    ~CommentsEditor() override;

    CommentPhrasePanel* phrases() const { return m_phrases; }
    DbMemo* commentMemo() const { return m_memo; }
    DataGrid* studentList() const { return m_students; }
    QStatusBar* statusBar() const { return m_status; }

    // Appends a phrase to the comment as a pending change of the student record.
    void appendPhrase(const QString& phrase);
    // "评语存档".
    void storeComment();
    // "删除": asks, then removes the selected phrase.
    void deletePhrase();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppContext& m_context;
    DataGrid* m_students;
    CommentPhrasePanel* m_phrases;
    DbMemo* m_memo;
    QStatusBar* m_status;
};

} // namespace zlv
