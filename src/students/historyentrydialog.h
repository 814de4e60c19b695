#pragma once

#include <QDialog>

class QPushButton;
class QWidget;

namespace zlv {

struct AppContext;
class Dataset;
class MessageService;
class DbEntry;

// One entry of a student's history (an award or a status change) in a small dialog: a required
// type chosen or typed, optional fields, and "保存并新添", "保存" and a close button. Closing by
// any means cancels what is still pending.
class HistoryEntryDialog : public QDialog {
    Q_OBJECT
public:
    enum class Control { Date, Line, Memo };
    struct Field {
        QString caption;
        QString column;
        Control control;
    };
    struct Setup {
        QString caption;
        QString heading;
        QString typeCaption;
        QString typeColumn;
        QStringList types;
        QList<Field> optional;
        QString closeCaption;
    };

    HistoryEntryDialog(AppContext& context, Dataset& dataset, const Setup& setup,
                       QWidget* parent = nullptr);

    QPushButton* saveAndNewButton() const { return m_saveAndNew; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* closeButton() const { return m_close; }

    void saveAndNew();
    void save();
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    MessageService& m_messages;
    Dataset& m_dataset;
    DbEntry* m_entry;
    QWidget* m_typeBox = nullptr;
    QPushButton* m_saveAndNew;
    QPushButton* m_save;
    QPushButton* m_close;
};

// "学生奖惩详细信息": an award or punishment of the current student (`students.awards`).
class AwardDialog final : public HistoryEntryDialog {
    Q_OBJECT
public:
    explicit AwardDialog(AppContext& context, QWidget* parent = nullptr);
};

// "学籍信息管理": a status change of the current student (`students.statusChanges`).
class StatusChangeDialog final : public HistoryEntryDialog {
    Q_OBJECT
public:
    explicit StatusChangeDialog(AppContext& context, QWidget* parent = nullptr);
};

} // namespace zlv
