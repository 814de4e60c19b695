#pragma once

#include <QDialog>

class QAbstractButton;

namespace zlv {

struct AppContext;
class CommentPhrasePanel;
class DbMemo;

// "教学计划信息参考": the current student's teaching-plan records (`students.teachingNotes`), one
// at a time, with the detailed plan built from the comment phrase lists. Borderless, over a
// background of its own.
class TeachingTrackingDialog final : public QDialog {
    Q_OBJECT
public:
    explicit TeachingTrackingDialog(AppContext& context, QWidget* parent = nullptr);

    CommentPhrasePanel* phrases() const { return m_phrases; }
    DbMemo* planMemo() const { return m_plan; }
    QAbstractButton* command(const QString& caption) const;

    void appendPhrase(const QString& phrase);
    void save();
    void previous();
    void next();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QAbstractButton* addCommand(const QString& caption, QWidget* parent);

    AppContext& m_context;
    CommentPhrasePanel* m_phrases;
    DbMemo* m_plan;
};

} // namespace zlv
