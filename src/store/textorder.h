#pragma once

#include <QCollator>
#include <QStringView>

class QSqlDatabase;

namespace zlv {

// The order of texts a Chinese office expects, as its spreadsheets sort: Chinese by pinyin,
// then Latin letters without regard to letter case first, the empty text before all.
// Two texts are equal in it only when they are the same text (the server's collation breaks
// ties the same way), so it can order keys and stand beside a uniqueness check.
class TextOrder {
public:
    TextOrder();
    // Negative, zero or positive as a sorts before, with or after b.
    [[nodiscard]] int compare(QStringView a, QStringView b) const;

private:
    QCollator m_collator; // not to be shared between threads
};

// The order above through a collator of the calling thread.
[[nodiscard]] int compareTexts(QStringView a, QStringView b);

// The name under which connections to the database file know the order (`collate pinyin`).
inline constexpr char kFileTextCollation[] = "pinyin";
// The server's collation of the same order (PostgreSQL built with ICU).
inline constexpr char kServerTextCollation[] = "zh-x-icu";

// Teaches a connection to the database file the order as a collation and makes its upper() and
// lower() change the letters of every script, as the server's do (the engine's own change ASCII
// letters only). False when the engine refuses.
[[nodiscard]] bool installTextOrder(const QSqlDatabase& db);

} // namespace zlv
