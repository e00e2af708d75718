#pragma once

#include <QString>

#include <array>

class QLineEdit;

namespace tarvinel::window {

// Each tab's own input and output names. The two boxes are shared by the
// tabs, their texts are not: a name given for decoding is never the input or
// output of an encoding, nor the other way round, and turning back to a tab
// brings back what it held.
class TabNames {
public:
    static constexpr int kTabs = 2;

    TabNames(QLineEdit* input, QLineEdit* output);

    // The selected tab turned from one to the other: the boxes keep from's
    // names and show to's.
    void switched(int from, int to);

private:
    struct Names {
        QString input;
        QString output;
    };

    QLineEdit* input_;
    QLineEdit* output_;
    std::array<Names, kTabs> kept_;
};

}  // namespace tarvinel::window
