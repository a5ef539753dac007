#pragma once

#include <QListWidget>
#include <functional>

// The pop-up list of a list field: a frameless list under the field; Enter or a click chooses
// the line, Escape closes it without a choice.
class TMvPopupListBox : public QListWidget {
    Q_OBJECT
public:
    TMvPopupListBox(const QStringList& lines, int current, QWidget* parent);
    // Told the chosen line's index.
    std::function<void(int)> OnChoose;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Choose();
};
