#include "bench/key_feed.h"

#include "bench/bench_common.h"

#include <QTest>
#include <QWindow>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace bench {

namespace {
// The text a key types, as the keyboard reports it with the key.
QString textOf(int qtKey)
{
    if (qtKey == Qt::Key_Space) {
        return QStringLiteral(" ");
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        return QString(QChar(u'a' + (qtKey - Qt::Key_A)));
    }
    return {};
}
}  // namespace

KeyFeed::KeyFeed(QWindow* window) : window_(window)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        std::perror("pipe2");
        std::exit(EXIT_FAILURE);
    }
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
    fcntl(readEnd_, F_SETFL, fcntl(readEnd_, F_GETFL) | O_NONBLOCK);
    notifier_ = std::make_unique<QSocketNotifier>(readEnd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readAll(); });
}

KeyFeed::~KeyFeed()
{
    notifier_.reset();
    close(readEnd_);
    close(writeEnd_);
}

void KeyFeed::send(int qtKey, bool press, bool autoRepeat)
{
    const Key key{qtKey, press, autoRepeat, monotonicSeconds()};
    // Smaller than PIPE_BUF, so each key is written whole.
    while (write(writeEnd_, &key, sizeof key) < 0 && errno == EINTR) {}
}

void KeyFeed::setOnDeliver(std::function<void(const Key&, double)> onDeliver)
{
    onDeliver_ = std::move(onDeliver);
}

void KeyFeed::readAll()
{
    Key key;
    while (read(readEnd_, &key, sizeof key) == static_cast<ssize_t>(sizeof key)) {
        const double readAt = monotonicSeconds();
        ++delivered_;
        if (onDeliver_) {
            onDeliver_(key, readAt);
        }
        // The window system's own entry for keyboard input, as the platform calls it.
        qt_handleKeyEvent(window_, key.press ? QEvent::KeyPress : QEvent::KeyRelease, key.qtKey,
                          Qt::NoModifier, textOf(key.qtKey), key.autoRepeat);
    }
}

}  // namespace bench
