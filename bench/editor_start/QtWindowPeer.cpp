// The peer of the editor's start: a bare Qt window of the editor's size that
// prints the same kind of line once its first frame has been painted.
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

class Window : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), Qt::black);
        if (m_reported)
            return;
        m_reported = true;
        QTimer::singleShot(0, [] {
            std::fputs("peer: first frame\n", stdout);
            std::fflush(stdout);
        });
    }

private:
    bool m_reported = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Window window;
    window.resize(1280, 860);
    window.show();
    return app.exec();
}
