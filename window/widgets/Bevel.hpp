#pragma once

#include <QWidget>

namespace tarvinel::window {

// A passive 3-D frame in the style of the classic bevels: a lowered or raised
// box drawn on its edges, or a single etched vertical line along its right
// edge. It paints over nothing, takes no focus and lets the mouse through to
// whatever lies beneath.
class Bevel : public QWidget {
    Q_OBJECT
public:
    enum class Shape { LoweredBox, RaisedBox, RightLine };

    Bevel(Shape shape, QWidget* parent);
    Shape shape() const noexcept { return shape_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Shape shape_;
};

}  // namespace tarvinel::window
