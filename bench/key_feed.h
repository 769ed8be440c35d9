#pragma once

// Keys from outside the game's thread, the way a keyboard reaches it on the desktop: any
// thread writes a key into a pipe; the game's thread notices the pipe in its event loop, as it
// notices the display connection, and hands each key to the window system's input path, which
// delivers it to the screen's window like a real key: key preview, shortcuts and focus all take
// part.

#include <QSocketNotifier>

#include <functional>
#include <memory>

class QWindow;

namespace bench {

class KeyFeed {
public:
    struct Key {
        int qtKey = 0;
        bool press = true;
        bool autoRepeat = false;
        double sentAt = 0;  // monotonic seconds
    };

    explicit KeyFeed(QWindow* window);
    ~KeyFeed();
    KeyFeed(const KeyFeed&) = delete;
    KeyFeed& operator=(const KeyFeed&) = delete;

    // From any thread: the key arrives now.
    void send(int qtKey, bool press, bool autoRepeat = false);

    // On the game's thread, for each key just before it goes in, with the time it was read.
    void setOnDeliver(std::function<void(const Key&, double readAt)> onDeliver);
    [[nodiscard]] long delivered() const { return delivered_; }

private:
    void readAll();

    QWindow* window_;
    int readEnd_ = -1;
    int writeEnd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void(const Key&, double)> onDeliver_;
    long delivered_ = 0;
};

}  // namespace bench
