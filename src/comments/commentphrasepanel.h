#pragma once

#include "phraselist.h"

#include <QWidget>

class QButtonGroup;
class QLineEdit;
class QListWidget;

namespace zlv {

class MessageService;
class ProgramFolder;

// The category chooser "评语类型" with the phrase list of the chosen category and the input box
// for new phrases, as the comments editor and teaching tracking use them. The list on show is
// always the category file as last loaded or saved.
class CommentPhrasePanel : public QWidget {
    Q_OBJECT
public:
    CommentPhrasePanel(const ProgramFolder& folder, MessageService& messages,
                       const QString& inputCaption, QWidget* parent = nullptr);

    // The nine categories in chooser order; the index selects the file.
    static QStringList categoryCaptions();

    int category() const { return m_category; }
    void chooseCategory(int index);
    QListWidget* phraseList() const { return m_list; }
    QLineEdit* input() const { return m_input; }
    QWidget* categoryChooser() const { return m_chooser; }

    // Appends the input exactly as typed and saves; an input of blanks adds nothing.
    void addPhrase();
    // Removes the selected phrase and saves.
    void deleteSelectedPhrase();
    // Whether phrases can be added, deleted and taken (a non-administrator only reads).
    void setChangesAllowed(bool allowed);

Q_SIGNALS:
    // A phrase was double-clicked (only while changes are allowed).
    void phraseChosen(const QString& phrase);
    // "删除" in the list's context menu.
    void deleteRequested();

private:
    QString categoryFile() const;
    void load();
    void save(const QStringList& entries);

    const ProgramFolder& m_folder;
    MessageService& m_messages;
    QWidget* m_chooser;
    QButtonGroup* m_categories;
    QListWidget* m_list;
    QLineEdit* m_input;
    PhraseList m_loaded; // the category file as last loaded, with its undecodable lines
    int m_category = 0;
    bool m_changesAllowed = true;
};

} // namespace zlv
