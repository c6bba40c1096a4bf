#pragma once
// Runs each step once its condition holds, from the event loop of whichever
// modal window runs then, as a user's clicks would come. Each step polls on
// a timer of its own: Qt never fires a timer inside its own handler, and a
// step's action may run a modal loop in which the next step must come.

#include <functional>
#include <memory>
#include <vector>

#include <QTimer>

namespace testsupport {

class TScript {
public:
  void Then(std::function<bool()> Ready, std::function<void()> Action) {
    const size_t index = steps_.size();
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(20);
    QObject::connect(timer.get(), &QTimer::timeout, [this, index, Ready, Action] {
      if (next_ != index || !Ready()) return;
      ++next_;
      steps_[index]->stop();
      Action();
    });
    steps_.push_back(std::move(timer));
  }
  void Start() {
    for (auto& t : steps_) t->start();
  }
  bool Done() const { return next_ == steps_.size(); }

private:
  std::vector<std::unique_ptr<QTimer>> steps_;
  size_t next_ = 0;
};

}  // namespace testsupport
