#pragma once

#include "felinade/SilenceWindow.h"
#include "plugkit/jobs/BkgInterface.h"

namespace felinade {

// The effect's background job: keeps the silence window's reference in step with the wall
// clock (about once a minute; the worker runs the job every 50 ms).
class SilenceRefreshJob final : public plugkit::BkgInterface {
public:
    explicit SilenceRefreshJob(SilenceWindow& window) : _window(window) {}
    void run() override { _window.refresh_if_due(); }

private:
    SilenceWindow& _window;
};

} // namespace felinade
