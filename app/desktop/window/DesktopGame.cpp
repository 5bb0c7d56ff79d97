#define GL_GLEXT_PROTOTYPES
#include "app/desktop/window/DesktopGame.h"

#include "app/DataPaths.h"
#include "app/Options.h"
#include "app/desktop/AdOverlay.h"
#include "app/desktop/DesktopProfile.h"
#include "app/desktop/InputRouter.h"
#include "app/desktop/RendererQuality.h"
#include "app/desktop/Showcase.h"
#include "app/desktop/ToneSynth.h"
#include "app/desktop/UiScene.h"
#include "app/desktop/WorldScene.h"
#include "app/desktop/window/FrameParts.h"
#include "app/desktop/window/RasterThreads.h"
#include "app/desktop/window/UiPainter.h"
#include "app/desktop/window/UiRenderer.h"
#include "app/desktop/window/WorldRenderer.h"
#include "content/ContentPaths.h"
#include "content/GameSession.h"
#include "engine/audio/Audio.h"
#include "engine/core/App.h"
#include "engine/core/Commands.h"
#include "engine/core/Engine.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Ui.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <stb_image_write.h>

#include <sched.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

namespace cellbreak::desktop {

namespace {

// When the program's code was loaded and its statics made, the nearest to the process's start
// the program itself can see.
const auto kProgramLoaded = std::chrono::steady_clock::now();

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Real time for the overlay's countdown: the engine's, so a fixed-clock run counts alike.
double RealNow(engine::Context& ctx) { return ctx.time->RealtimeExact(); }

bool SaveScreenshot(const std::string& path, int width, int height) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom up, PNG rows top down.
    stbi_flip_vertically_on_write(1);
    return stbi_write_png(path.c_str(), width, height, 3, pixels.data(), width * 3) != 0;
}

class AudioOut {
public:
    explicit AudioOut(ToneSynth& synth) : synth_(synth) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
        SDL_AudioSpec want{};
        want.freq = 44100;
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = 1024;
        want.callback = &AudioOut::Callback;
        want.userdata = this;
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (device_) SDL_PauseAudioDevice(device_, 0);
    }
    ~AudioOut() {
        if (device_) SDL_CloseAudioDevice(device_);
    }
    bool Ok() const { return device_ != 0; }

private:
    static void Callback(void* self, Uint8* stream, int bytes) {
        static_cast<AudioOut*>(self)->synth_.Mix(reinterpret_cast<float*>(stream),
                                                 bytes / static_cast<int>(sizeof(float)));
    }
    ToneSynth& synth_;
    SDL_AudioDeviceID device_ = 0;
};

// This thread's time listing a frame and painting its UI (the UI list, the 3D list, the UI's
// draw list), before the frame before is shown; `time` reads a part.
template <class Time>
double Listing(Time time) {
    return time(FrameParts::UiList) + time(FrameParts::WorldList) + time(FrameParts::UiBuild);
}

struct FrameFigures {
    long long frames = 0;
    // Whole frames (events, simulation, drawing and the buffer swap), for the percentile.
    std::vector<double> wholeFrames;
};

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

// Mesa's software renderer starts a thread per core of the machine, not of the cores this
// process may run on; pinned to a few cores, the extra threads only take turns (and its start-up
// makes them all). Unless the user chose a count, it gets as many as the process has cores.
void MatchSoftwareRendererThreads() {
    if (std::getenv("LP_NUM_THREADS")) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return;
    const int usable = CPU_COUNT(&set);
    if (usable <= 0 || usable >= static_cast<int>(std::thread::hardware_concurrency())) return;
    setenv("LP_NUM_THREADS", std::to_string(usable).c_str(), 0);
}

// The window in one colour, for a first frame whose UI covers it before the 3D view is set up.
void ClearWindow(const engine::Color& color, int width, int height) {
    glViewport(0, 0, width, height);
    glClearColor(color.r, color.g, color.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Milestones of the start-up in ms from the program's load, printed with --verbose. Each
// thread keeps its own.
class StartupTimes {
public:
    void Mark(const char* what) {
        if (count_ < kMax) marks_[count_++] = {what, Ms(std::chrono::steady_clock::now() - kProgramLoaded)};
    }
    std::string Describe() const {
        std::string out;
        char part[64];
        for (int i = 0; i < count_; ++i) {
            std::snprintf(part, sizeof part, "%s%s %.1f", i ? ", " : "", marks_[i].what, marks_[i].ms);
            out += part;
        }
        return out;
    }

private:
    static constexpr int kMax = 16;
    struct Mark_ {
        const char* what = "";
        double ms = 0;
    };
    Mark_ marks_[kMax];
    int count_ = 0;
};

// The game session for the desktop: saved data in the player's folder (or in memory when that
// cannot be used), the wall clock (or a fixed one for pictures), sounds to the synthesiser, and
// the start scene loaded in its first frame.
std::unique_ptr<GameSession> BuildSession(const Options& options, const DesktopProfile& setup,
                                          bool fixedClock, ToneSynth& synth, std::string& notSaving) {
    SessionOptions sessionOptions;
    sessionOptions.seed = options.seed;
    sessionOptions.headless = false;
    sessionOptions.prefsPath = DefaultPrefsPath();
    sessionOptions.dataFolder = DataDirectory();
    sessionOptions.probeUrl = options.probeUrl;
    sessionOptions.echoLog = options.verbose;
    // "--input" builds the level for its pointer mode (the stick and look area take the
    // mobile pointer).
    sessionOptions.inputMode = options.input;
    // A data folder that cannot be used still lets the game be played, from memory.
    if (!sessionOptions.dataFolder.empty() && !PrepareDataDirectory(sessionOptions.dataFolder, notSaving)) {
        notSaving = "cannot use the data folder " + notSaving + "; progress is kept in memory and not saved";
        std::fprintf(stderr, "cellbreak: %s\n", notSaving.c_str());
        sessionOptions.prefsPath = ":memory:";
        sessionOptions.dataFolder.clear();
    }
    auto session = std::make_unique<GameSession>(setup.profile, sessionOptions);
    engine::Engine& engine = session->Engine();
    engine::Context& ctx = session->Ctx();
    if (!notSaving.empty()) ctx.log->Error(notSaving);
    RegisterShowcaseScenes(ctx);
    for (const auto& e : session->Errors())
        std::fprintf(stderr, "cellbreak: %s\n", ProfileErrorWithFile(setup, e).c_str());
    if (fixedClock)
        engine.SetClock(std::make_unique<engine::VirtualClock>(1.0 / 60.0));
    else
        engine.SetClock(std::make_unique<engine::WallClock>());
    ctx.audio->SetPlayListener([&ctx, &synth](const engine::PlayRecord& record) {
        const engine::AudioClip* clip = ctx.audio->Clips().Find(record.clip);
        synth.Start(ToneSynth::FrequencyOf(record.clip, clip ? clip->frequencyHz : 0),
                    clip ? clip->length : 0.3f, record.volume, record.pitch);
    });
    // The UI toolkit reads this frame's touches, copied once the input phase has run.
    engine.SetRenderHook([&ctx] { ctx.ui->SyncTouches(*ctx.input); });
    session->Start(setup.startScene);
    if (options.quality >= 0) ctx.app->SetQualityLevel(options.quality);
    return session;
}

// The UI font's glyphs rasterised into its atlas (plain CPU work, before any GL context).
ImFont* LayOutFont(ImFontAtlas& fonts) {
    ImFont* font = std::filesystem::exists(kFontPath) ? fonts.AddFontFromFileTTF(kFontPath, 40.0f) : nullptr;
    if (!font) font = fonts.AddFontDefault();
    // The atlas as the GL backend uploads it.
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    fonts.GetTexDataAsRGBA32(&pixels, &width, &height);
    return font;
}

// The game's window with an OpenGL 3.3 core context; `window` or `gl` stay null, and `why` says
// why, when it cannot be had.
void OpenGlWindow(const Options& options, SDL_Window*& window, SDL_GLContext& gl, std::string& why) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window = SDL_CreateWindow("cellbreak", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                              options.height, flags);
    if (!window) {
        why = SDL_GetError();
        return;
    }
    gl = SDL_GL_CreateContext(window);
    if (!gl) why = std::string("no OpenGL 3.3 context: ") + SDL_GetError();
}

struct FontAtlasDeleter {
    void operator()(ImFontAtlas* fonts) const { IM_DELETE(fonts); }
};

}  // namespace

bool DisplayNamed() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

int RunDesktopGame(const Options& options, std::string& why) {
    const auto mode = PointerModeFromName(options.input).value_or(PointerMode::Desktop);
    DesktopProfile setup = BuildDesktopProfile(options, ContentDirectory());
    if (!setup.error.empty()) {
        std::fprintf(stderr, "cellbreak: %s\n", setup.error.c_str());
        return 2;
    }
    if (!setup.warning.empty()) std::fprintf(stderr, "cellbreak: %s\n", setup.warning.c_str());

    // The session (engine, platform clients, scenes) is built, and its first frame (the start
    // scene's build) run, on a worker while the display, the window and the GL driver load on
    // this thread; the worker also lays out the UI font's glyph atlas. Nothing on this thread
    // touches the session or ImGui until the worker is joined.
    const bool fixedClock = !options.screenshotPath.empty();
    ToneSynth synth;
    // setenv before the worker starts: the environment is not safe to change while another
    // thread may read it (the scenes read settings from it).
    MatchSoftwareRendererThreads();
    StartupTimes workerTimes, startTimes;
    std::unique_ptr<GameSession> session;
    std::string notSaving;
    // Shared with the ImGui context, which does not own it: freed after the context.
    std::unique_ptr<ImFontAtlas, FontAtlasDeleter> fonts(IM_NEW(ImFontAtlas)());
    ImFont* font = nullptr;
    std::thread starter([&] {
        session = BuildSession(options, setup, fixedClock, synth, notSaving);
        workerTimes.Mark("session");
        session->Engine().Tick();
        workerTimes.Mark("start scene");
        font = LayOutFont(*fonts);
        workerTimes.Mark("font atlas");
    });
    auto joinStarter = [&starter] {
        if (starter.joinable()) starter.join();
    };
    auto leave = [&] {
        joinStarter();
        session->Ctx().audio->SetPlayListener({});
        session->Engine().SetRenderHook({});
        session.reset();
    };

    // GL through GLX on X11, SDL's default: EGL would open the window some 15 ms sooner (GLX
    // has SDL make and drop a probing context first), but under a virtual display its swaps
    // copy the frame through the X socket instead of shared memory, 5 ms more every frame.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        why = SDL_GetError();
        leave();
        return kNoDisplay;
    }
    startTimes.Mark("display");
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    OpenGlWindow(options, window, gl, why);
    if (!gl) {
        leave();
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        return kNoDisplay;
    }
    startTimes.Mark("window and GL context");
    // The context has started the software renderer's threads, if it uses one.
    SpreadRasterThreads();
    SDL_GL_MakeCurrent(window, gl);
    SDL_GL_SetSwapInterval(fixedClock || options.frames >= 0 ? 0 : 1);

    // From here on this thread has the session and the font atlas to itself.
    joinStarter();
    startTimes.Mark("joined");
    engine::Engine& engine = session->Engine();
    engine::Context& ctx = session->Ctx();
    {
        const auto* named = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const std::string renderer = named ? named : "";
        const int level = QualityForRenderer(renderer, options.quality, ctx.app->QualityLevel());
        if (level != ctx.app->QualityLevel()) {
            std::printf("cellbreak: %s is a software rasterizer: graphics quality %d (--quality chooses)\n",
                        renderer.c_str(), level);
            ctx.app->SetQualityLevel(level);
        }
    }
    IMGUI_CHECKVERSION();
    ImGui::CreateContext(fonts.get());
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    ImGui_ImplSDL2_InitForOpenGL(window, gl);
    // The UI's shaders and font texture now, not in the first frame.
    std::optional<UiRenderer> uiRenderer(std::in_place);
    if (!uiRenderer->Ok()) std::fprintf(stderr, "cellbreak: the UI's drawing could not be set up\n");
    startTimes.Mark("UI painter");

    int status = 0;
    {
        // What the first frame can do without comes after it: the 3D view's shaders when the
        // start scene's UI covers the window, and the sound device.
        std::optional<WorldRenderer> world;
        auto ensureWorld = [&world] {
            if (world) return;
            world.emplace();
            if (!world->Ok()) std::fprintf(stderr, "cellbreak: the 3D view could not be set up\n");
        };
        std::unique_ptr<AudioOut> audio;
        WorldScene scene;
        UiPainter painter(font);
        UiScene ui;
        AdOverlay ads;
        InputRouter router(mode);
        bool firstFrameTicked = true;

        FrameFigures figures;
        if (options.frames > 0)
            figures.wholeFrames.reserve(static_cast<std::size_t>(std::min(options.frames, 1LL << 20)));
        FrameParts parts;
        if (options.frameParts && options.frames > 0) parts.Enable(figures.wholeFrames.capacity());
        auto frameStart = std::chrono::steady_clock::now();
        bool pointerDown = false;
        float pointerX = 0, pointerY = 0;
        bool running = true;
        // A scene nobody registered would give a black window: refuse it instead.
        if (!ctx.scenes->Has(setup.startScene)) {
            std::fprintf(stderr, "cellbreak: --scene: no scene named %s\n", setup.startScene.c_str());
            status = 2;
            running = false;
        }
        bool relative = false;
        char status_line[200] = "";
        int w = options.width, h = options.height;
        const auto runStart = std::chrono::steady_clock::now();
        // The figures leave out the first frames, which load the scene.
        const auto CountedFrame = [&figures, &options] {
            return options.frames > 0 && figures.frames > std::min<long long>(60, options.frames / 10);
        };
        // Shows the frame drawn last: waits for the rasterizer threads to finish it and swaps.
        bool unshown = false;
        const auto show = [&] {
            unshown = false;
            if (figures.frames == 1) startTimes.Mark("drawn");
            SDL_GL_SwapWindow(window);
            const auto frameEnd = std::chrono::steady_clock::now();
            if (figures.frames == 1) {
                if (options.frames >= 0)
                    std::printf("cellbreak: first frame shown %.1f ms after the program was loaded\n",
                                Ms(frameEnd - kProgramLoaded));
                if (options.verbose)
                    std::printf(
                        "cellbreak: start-up, ms after the program was loaded: %s; on the worker: %s\n",
                        startTimes.Describe().c_str(), workerTimes.Describe().c_str());
                if (running) {
                    ensureWorld();
                    // Pictures need no sound (and a screenless machine often has no sound card).
                    if (!fixedClock) audio = std::make_unique<AudioOut>(synth);
                }
            }
            parts.Lap(FrameParts::Swap);
            if (CountedFrame() && figures.wholeFrames.size() < figures.wholeFrames.capacity())
                figures.wholeFrames.push_back(Ms(frameEnd - frameStart));
            frameStart = frameEnd;
        };
        std::string shownProblem;
        while (running) {
            // The window's title says so while progress is not being saved.
            const std::string& storeProblem = notSaving.empty() ? ctx.prefs->Problem() : notSaving;
            if (storeProblem != shownProblem) {
                shownProblem = storeProblem;
                SDL_SetWindowTitle(window, shownProblem.empty()
                                               ? "cellbreak"
                                               : ("cellbreak - not saving: " + shownProblem).c_str());
            }
            SDL_GL_GetDrawableSize(window, &w, &h);
            const float fw = static_cast<float>(w), fh = static_cast<float>(h);
            int winW = w, winH = h;
            SDL_GetWindowSize(window, &winW, &winH);
            // Window events come in window points; the drawable may be larger on high-DPI.
            const float px = winW > 0 ? fw / static_cast<float>(winW) : 1,
                        py = winH > 0 ? fh / static_cast<float>(winH) : 1;
            const bool overlayUp = ads.Shown().up || ads.DebuggerOpen();
            // The touch controls map fingers to their canvas through the window's size.
            ctx.ui->SetScreenSize({fw, fh});

            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                ImGui_ImplSDL2_ProcessEvent(&e);
                switch (e.type) {
                    case SDL_QUIT:
                        running = false;
                        break;
                    case SDL_WINDOWEVENT:
                        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) router.FocusLost(*ctx.input);
                        break;
                    case SDL_KEYDOWN:
                    case SDL_KEYUP: {
                        const auto key = KeyFromWindowName(SDL_GetKeyName(e.key.keysym.sym));
                        if (!key) break;
                        if (e.type == SDL_KEYUP) {
                            router.KeyUp(*ctx.input, *key);
                        } else if (overlayUp) {
                            // Over an ad, Escape closes nothing: the ad's own button does.
                        } else {
                            router.KeyDown(*ctx.input, *key, e.key.repeat != 0, ctx.world);
                        }
                        break;
                    }
                    case SDL_MOUSEMOTION:
                        pointerX = static_cast<float>(e.motion.x) * px;
                        pointerY = static_cast<float>(e.motion.y) * py;
                        if (!overlayUp)
                            router.PointerMoved(*ctx.input, pointerX, pointerY,
                                                static_cast<float>(e.motion.xrel) * px,
                                                static_cast<float>(e.motion.yrel) * py, fh);
                        break;
                    case SDL_MOUSEBUTTONDOWN:
                    case SDL_MOUSEBUTTONUP: {
                        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
                        pointerX = static_cast<float>(e.button.x) * px;
                        pointerY = static_cast<float>(e.button.y) * py;
                        const int button = e.button.button == SDL_BUTTON_LEFT    ? 0
                                           : e.button.button == SDL_BUTTON_RIGHT ? 1
                                                                                 : 2;
                        if (overlayUp) {
                            if (!down && button == 0 &&
                                AdOverlay::CloseButton(fw, fh).Contains(pointerX, pointerY))
                                ads.Close(session->Gma(), session->Max());
                            break;
                        }
                        if (button == 0) pointerDown = down;
                        router.PointerButton(*ctx.input, button, down, pointerX, pointerY, fh, &ui);
                        break;
                    }
                    default:
                        break;
                }
            }
            if (!running) break;

            // The game's cursor wishes: locked for mouse look, unless an overlay needs the pointer.
            const bool wantRelative = mode == PointerMode::Desktop && !overlayUp &&
                                      ctx.input->CursorLockState() == engine::CursorLockMode::Locked;
            if (wantRelative != relative) {
                relative = wantRelative;
                SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE);
            }
            SDL_ShowCursor(relative || (!ctx.input->CursorVisible() && !overlayUp) ? SDL_DISABLE
                                                                                   : SDL_ENABLE);

            for (const auto& press : options.presses) {
                if (press.frame != figures.frames) continue;
                // "ad:close" presses the ad overlay's close button.
                const std::string result =
                    press.path == "ad:close"
                        ? (ads.Close(session->Gma(), session->Max()) ? "" : "no ad or debugger up")
                        : engine::Ui::ClickButton(*ctx.world, press.path);
                std::printf("cellbreak: frame %lld: press %s: %s\n", figures.frames, press.path.c_str(),
                            result.empty() ? "pressed" : result.c_str());
            }
            for (const auto& call : options.calls) {
                if (call.frame != figures.frames) continue;
                const auto args = nlohmann::json::parse(call.args.empty() ? "[]" : call.args, nullptr, false);
                const auto result = args.is_array()
                                        ? ctx.commands->Call(call.name, args)
                                        : engine::Commands::Result::Fail("the arguments are no JSON array");
                std::printf("cellbreak: frame %lld: call %s: %s\n", figures.frames, call.name.c_str(),
                            result.ok ? "done" : result.error.c_str());
            }
            for (const auto& hold : options.holds) {
                const auto key = KeyFromWindowName(hold.key);
                if (!key) continue;
                if (hold.from == figures.frames) router.KeyDown(*ctx.input, *key, false, ctx.world);
                if (hold.to == figures.frames) router.KeyUp(*ctx.input, *key);
            }
            parts.Lap(FrameParts::Events);
            if (!firstFrameTicked) engine.Tick();
            firstFrameTicked = false;
            if (ctx.app->QuitRequested()) running = false;
            parts.Lap(FrameParts::Simulate);

            // This frame is listed and painted while the rasterizer threads finish the frame
            // before, which is shown only then; this one's drawing is handed on after it.
            synth.SetMuted(ctx.app->AudioPaused());
            synth.SetMasterVolume(ctx.audio->masterVolume);
            ads.Update(session->Gma(), session->Max(), RealNow(ctx), fw, fh);
            ui.Collect(*ctx.world, fw, fh);
            ui.SetPointerState(*ctx.world, overlayUp ? nullptr : ui.ControlAt(pointerX, pointerY),
                               pointerDown);
            parts.Lap(FrameParts::UiList);
            // A screen whose UI paints over the whole window needs no 3D view beneath it.
            const bool covered = ui.CoversWindow();
            if (!covered) {
                scene.Collect(ctx, fh > 0 ? fw / fh : 1);
                parts.Lap(FrameParts::WorldList);
            }
            ImGui_ImplSDL2_NewFrame();
            ImGui::NewFrame();
            ImDrawList& draw = *ImGui::GetForegroundDrawList();
            if (!covered) painter.PaintMarkers(draw, scene.List(), fw, fh, ctx.time->UnscaledTime());
            painter.PaintUi(draw, ui.Items());
            painter.PaintAdBoxes(draw, ads.Boxes());
            painter.PaintOverlay(draw, ads, fw, fh,
                                 AdOverlay::CloseButton(fw, fh).Contains(pointerX, pointerY));
            if (options.verbose) painter.PaintStatus(draw, status_line);
            ImGui::Render();
            parts.Lap(FrameParts::UiBuild);
            if (unshown) show();

            if (covered) {
                if (world)
                    world->Clear(ui.CoverColor(), w, h);
                else
                    ClearWindow(ui.CoverColor(), w, h);
            } else {
                ensureWorld();
                world->Draw(scene.List(), w, h);
            }
            // The rasterizer threads start on the 3D view while this thread hands on the UI.
            glFlush();
            parts.Lap(FrameParts::WorldSubmit);
            uiRenderer->Draw(*ImGui::GetDrawData(), w, h);
            glFlush();
            parts.Lap(FrameParts::UiSubmit);

            ++figures.frames;
            const auto current = [&parts](FrameParts::Part p) { return parts.Current(p); };
            std::snprintf(status_line, sizeof status_line,
                          "%s  %s  simulate %.2f ms  lists %.2f ms  draw %.2f ms  shapes %d",
                          ctx.scenes->ActiveSceneName().c_str(),
                          mode == PointerMode::Desktop ? "desktop" : "mobile", current(FrameParts::Simulate),
                          Listing(current), current(FrameParts::WorldSubmit) + current(FrameParts::UiSubmit),
                          world ? world->DrawnShapes() : 0);

            if (options.frames >= 0 && figures.frames >= options.frames) {
                if (options.verbose)
                    std::printf("cellbreak: scene %s\n%s", ctx.scenes->ActiveSceneName().c_str(),
                                DescribeUi(*ctx.world).c_str());
                if (!options.screenshotPath.empty()) {
                    if (SaveScreenshot(options.screenshotPath, w, h)) {
                        std::printf("cellbreak: saved %s (%d x %d) after %lld frames\n",
                                    options.screenshotPath.c_str(), w, h, figures.frames);
                    } else {
                        std::fprintf(stderr, "cellbreak: cannot write %s\n", options.screenshotPath.c_str());
                        status = 1;
                    }
                }
                running = false;
            }
            // The first frame is shown as soon as it is drawn, and so is the last.
            unshown = true;
            if (figures.frames == 1 || !running) show();
            parts.EndFrame(ctx, CountedFrame());
        }
        if (figures.frames > 0 && options.frames >= 0) {
            const double n = static_cast<double>(figures.frames);
            const auto mean = [&parts](FrameParts::Part p) { return parts.Mean(p); };
            std::printf(
                "cellbreak: %lld frames at %d x %d: simulate %.2f ms, lists and UI painting %.2f ms (the 3D "
                "list %.2f ms), the frame before shown %.2f ms, drawing handed on %.2f ms (3D %.2f ms), "
                "whole frame with events and the buffer swap %.2f ms (means), p99 %.2f ms; %d solids in %d "
                "draw calls in the last; the level's shadow map drawn %d times; graphics quality %d\n",
                figures.frames, w, h, mean(FrameParts::Simulate), Listing(mean), mean(FrameParts::WorldList),
                mean(FrameParts::Swap), mean(FrameParts::WorldSubmit) + mean(FrameParts::UiSubmit),
                mean(FrameParts::WorldSubmit), Ms(std::chrono::steady_clock::now() - runStart) / n,
                Percentile(figures.wholeFrames, 0.99), world ? world->DrawnShapes() : 0,
                world ? world->DrawCalls() : 0, world ? world->StaticShadowRenders() : 0,
                ctx.app->QualityLevel());
        }
        if (parts.Enabled()) std::printf("cellbreak: %s\n", parts.Describe().c_str());
        // The last save: progress that could not be written is an error, not a quiet exit.
        engine.Shutdown();
        if (ctx.prefs->Dirty()) {
            std::fprintf(stderr, "cellbreak: progress could not be saved to %s%s%s\n",
                         ctx.prefs->Path().c_str(), ctx.prefs->Problem().empty() ? "" : ": ",
                         ctx.prefs->Problem().c_str());
            if (status == 0) status = 1;
        }
    }
    leave();

    uiRenderer.reset();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}

}  // namespace cellbreak::desktop
