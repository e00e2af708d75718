#pragma once

#include <tarvinel/codec.hpp>

#include <QWidget>

#include <cstdint>

namespace tarvinel::window {

// The run's gauge: a plain blue bar filling from the left over the button
// face, without text or border. Progress is kept within 0..MaxValue by the
// codec's GaugeModel, so the window and the codec agree on every edge:
// a negative MaxValue throws ERangeError, a MaxValue of 0 shows an empty bar
// (never a busy animation). It repaints when the whole percentage or the
// filled width changes.
class GaugeWidget : public QWidget {
    Q_OBJECT
public:
    explicit GaugeWidget(QWidget* parent);

    std::int32_t maxValue() const noexcept { return model_.maxValue(); }
    std::int32_t progress() const noexcept { return model_.progress(); }
    int percent() const noexcept { return model_.percent(); }

    void setMaxValue(std::int32_t value);
    void setProgress(std::int64_t value);
    void addProgress(std::int64_t delta);

    // The width in pixels of the filled part, for painting and for tests.
    int filledWidth() const noexcept;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    template <typename Change>
    void changeModel(Change change);

    GaugeModel model_;
};

}  // namespace tarvinel::window
