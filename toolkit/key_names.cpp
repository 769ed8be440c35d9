/*
 * Turns shortcuts into text and back through Qt's key sequences, in the portable form, so that a
 * name does not change with the desktop's language.
 */
#include "toolkit/key_names.h"

#include "toolkit/qt/keymap.h"

#include <QKeySequence>

namespace toolkit {

std::string keyName(Shortcut key)
{
    if (key.keyCode == 0) {
        return {};
    }
    const QKeyCombination combination(detail::modifiers(key.shiftState),
                                      static_cast<Qt::Key>(detail::qtKey(key.keyCode)));
    return QKeySequence(combination).toString(QKeySequence::PortableText).toStdString();
}

std::optional<Shortcut> keyNamed(const std::string& name)
{
    const QKeySequence sequence =
        QKeySequence::fromString(QString::fromStdString(name), QKeySequence::PortableText);
    // Empty text counts 0 keys and a chord such as "Ctrl+K, Ctrl+B" counts 2: both are turned
    // away.
    if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown) {
        return std::nullopt;
    }
    const QKeyCombination combination = sequence[0];
    return Shortcut{detail::virtualKeyCode(combination.key()),
                    detail::shiftState(combination.keyboardModifiers())};
}

}  // namespace toolkit
