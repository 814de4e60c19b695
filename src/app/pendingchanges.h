#pragma once

#include <QList>

class QWidget;

namespace zlv {

class Dataset;
class MessageService;

// For a window that does not store its record as it closes (Esc, "退出", the close box): when
// one of its datasets holds typed changes, asks "是否保存修改？" (是 / 否 / 取消). 是 stores them
// through their rules; a refusal, or a database failure (shown), keeps the window open with the
// input. 否 lets them go; 取消 keeps the window. A record nobody changed is let go without a
// question. True when the window may close; its datasets then hold no record being typed.
[[nodiscard]] bool mayCloseWithPendingChanges(const QList<Dataset*>& datasets,
                                              MessageService& messages, QWidget* owner);

} // namespace zlv
