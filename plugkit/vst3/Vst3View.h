#pragma once

#include "plugkit/vst3/Vst3Interfaces.h"
#include "plugkit/vst3/Vst3RefCount.h"
#include "plugkit/vst3/Vst3ViewPlatform.h"

#include <memory>

namespace plugkit::vst3 {

class Vst3EditorHostInterface;
class Vst3ViewOwnerInterface;

// The editor as a VST 3 view: the editor object's fixed-size face in the host's parent
// window ("X11EmbedWindowID" on Linux, "HWND" on Windows), driven by the platform's clock.
// getSize answers before the view is attached. The host's content scale factor chooses the
// face's scale (1 or 2, the editor's rule); a new size goes to the frame's resizeView. The
// user cannot resize the face. The view keeps its component alive (one
// reference) and the component tells it when its adapter goes (forget_host), after which the
// view shows nothing. Host's user-interface thread.
class Vst3View final : public PlugViewInterface, public PlugViewContentScaleSupportInterface {
public:
    // owner: the component, referenced for the view's life and told of its end (owner_view).
    // host: the adapter. platform: this platform's parts.
    Vst3View(UnknownInterface& owner, Vst3ViewOwnerInterface& owner_view,
             Vst3EditorHostInterface& host, const ViewPlatformRecipe& platform);

    TResult query_interface(const char* interface_id, void** obj) override;
    std::uint32_t add_ref() override { return _refs.add(); }
    std::uint32_t release() override;

    // Before or after attached (Bitwig does both).
    TResult set_content_scale_factor(float factor) override;

    TResult is_platform_type_supported(FIdString type) override;
    TResult attached(void* parent, FIdString type) override;
    TResult removed() override;
    TResult on_wheel(float /*distance*/) override { return result::no; }
    TResult on_key_down(Char16 /*key*/, std::int16_t /*key_code*/,
                        std::int16_t /*modifiers*/) override {
        return result::no;
    }
    TResult on_key_up(Char16 /*key*/, std::int16_t /*key_code*/,
                      std::int16_t /*modifiers*/) override {
        return result::no;
    }
    TResult get_size(ViewRect* size) override;
    // The face keeps its size whatever the host's window does.
    TResult on_size(ViewRect* new_size) override;
    TResult on_focus(TBool /*state*/) override { return result::ok; }
    TResult set_frame(PlugFrameInterface* frame) override;
    TResult can_resize() override { return result::no; }
    TResult check_size_constraint(ViewRect* rect) override;

    // The adapter goes (the component terminates): the editor closes, for good.
    void forget_host();
    bool is_attached() const { return _attached; }

private:
    ~Vst3View();
    ViewRect get_fixed_size() const;
    // Starts the platform's clock for the open editor; false when it cannot run.
    bool start_clock();
    void close();

    RefCount _refs;
    UnknownInterface& _owner;
    Vst3ViewOwnerInterface& _owner_view;
    Vst3EditorHostInterface* _host;
    PlugFrameInterface* _frame = nullptr; // the host's; not referenced, as hosts expect
    const char* _type;
    std::unique_ptr<Vst3ViewPlatform> _platform;
    bool _attached = false;
    bool _clock_running = false;
};

} // namespace plugkit::vst3
