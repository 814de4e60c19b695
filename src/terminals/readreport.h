#pragma once

#include <QString>
#include <optional>

namespace zlv {

// What one read from a terminal did: what the terminal announced, what arrived and what was
// stored. It gives the read's closing status and tells the erase whether swipes may still be
// in the terminal only. A read takes every swipe from the terminal first and then stores them
// all or none: when the database refused them, `unstored` swipes were read and none was kept.
struct ReadReport {
    std::optional<int> announced; // the count the terminal reported; none when that failed
    int blocksRead = 0;           // blocks taken from the dump
    int stored = 0;               // rows of the read the database keeps (repeats removed)
    int repeated = 0;             // rows of the read that repeated earlier ones: not kept
    int undecodable = 0;          // data blocks that made no swipe
    int unread = 0;               // whole blocks the terminal sent beyond those read
    bool emptyDump = false;       // the dump said the terminal holds nothing
    int unstored = 0;             // swipes read from the terminal that the database did not take
    QString storeError;           // why not: the database's message

    // The database refused the swipes read: they are in the terminal only.
    [[nodiscard]] bool storeFailed() const { return unstored > 0; }

    // Everything announced was read and stored.
    [[nodiscard]] bool isClean() const;
    // For a read that is not clean: what was stored and what went wrong, with the numbers,
    // e.g. "已保存 47 条，数据不完整（设备报告 50 块，只读取了 47 块）", or for a store that
    // failed "从设备读取的 50 条记录没有保存到数据库。原因：<the database's message>".
    [[nodiscard]] QString outcome() const;
    // The read's closing status: the success text with the number stored, or the outcome. Rows
    // that repeated earlier ones are named after the number stored: "（3 条重复，未保存）". A
    // store that failed adds that the swipes are still in the terminal and must not be erased.
    [[nodiscard]] QString statusText() const;
    // Rows of the read found to repeat earlier ones: `kept` of the rows stored remain.
    void keepOnly(int kept);
};

} // namespace zlv
