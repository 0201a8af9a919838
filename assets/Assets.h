#pragma once
// The client's one cache of pictures: the texture table under a byte budget,
// the decoder threads and the per-frame upload pump, the fitted variants, the
// tinted pictures and the memory of missing pictures. Only the main thread
// makes, looks up or destroys textures; the decoders share the queues with it
// under `lock`.

#include "assets/Picture.h"
#include "assets/RefusedFiles.h"
#include "assets/Text.h"
#include "assets/Traditional.h"
#include "platform/Files.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace kovrane {

struct Assets;
// The one cache, for drawing code that holds only a texture.
extern Assets* currentAssets;

// FNV-1a 64 over the name's bytes.
struct NameHash {
    size_t operator()(const std::string& name) const noexcept;
};

// A finished decode waiting for the main thread (surface null when decoding failed).
struct DecodedPicture {
    std::string name;
    SDL_Surface* surface = nullptr;
};

// A large picture uploaded in strips over several frames.
struct StripUpload {
    std::string name;
    SDL_Surface* surface = nullptr;
    std::vector<SDL_Texture*> bands;  // made so far, top to bottom; one band holds the whole picture on a GPU
    int32_t bandRows = 0;
    int32_t rowsDone = 0;
    uint8_t drawn = 0;
    uint8_t warm = 0;
};

// Identity of a fitted variant of one source picture: kind 0 scale (stepX, stepY),
// kind 1 cell (offsetX8, offsetY8, spanX8, spanY8).
struct FitKey {
    int32_t kind = 0, a = 0, b = 0, c = 0, d = 0;
    bool operator==(const FitKey&) const = default;
};

struct FitSlot {
    FitKey key;
    Picture* picture = nullptr;  // valid only while generation matches Assets::generation
    uint32_t generation = 0;
    uint32_t lastUse = 0;
};

// A decoded source kept so that several variants of one picture decode it once.
struct FitSource {
    std::string name;
    std::shared_ptr<SDL_Surface> surface;
};

// First and last frame of a cell variant's current unbroken run of requests.
struct CellRun {
    uint32_t first = 0, last = 0;
};

// Adds the performance-counter ticks of its scope to a counter.
struct AddElapsedTicks {
    uint64_t& total;
    uint64_t start;
    explicit AddElapsedTicks(uint64_t& counter);
    ~AddElapsedTicks();
};

struct Assets {
    std::unordered_map<std::string, int32_t, NameHash> textWidthCache;  // Game::cachedTextWidth's own map
    SDL_Renderer* renderer = nullptr;
    std::string contentFolder;               // handed to start; names are not resolved through it
    std::vector<std::string> searchFolders;  // appended by Game::init; names are not resolved through it
    std::unordered_map<std::string, Picture, NameHash> textures;

    // --- Fonts and text (assets/Fonts.cpp, assets/Text.cpp); main thread only ---
    float textScale = 1.0f;     // window pixels per logical pixel for text, now
    uint8_t outlineRing = 0;    // plain-text shadows also get a one-pixel ring
    int32_t textLanguage = 0;   // the language the font lists were made for (1 Chinese)
    TraditionalState traditionalState;  // switches, cache and protected names of the conversion
    uint8_t& traditionalOn = traditionalState.traditionalOn;
    uint8_t& rawText = traditionalState.rawText;  // only RawTextScope changes it
    std::vector<std::string> fontFiles;           // plain text, in fallback order
    std::unordered_map<std::string, TTF_Font*, NameHash> openFonts;  // "path|plain", "path|outlined"; null: failed
    // The pixel size and outline width each open handle is set to now. Changing either empties the
    // handle's glyph cache, so it is changed only when a request differs.
    struct FontSetting {
        int32_t size = 0, outline = 0;
    };
    std::unordered_map<const TTF_Font*, FontSetting> fontSettings;
    std::array<std::vector<std::string>, 6> kindFontFiles;           // per TextStyle::fontKind
    std::unordered_map<std::string, TextTexture, NameHash> textTextures;
    std::unordered_map<int32_t, int32_t> ascents;  // textLanguage + 4 x pixel size -> pixels
    std::unordered_map<std::string, int32_t, NameHash> textWidths;  // pixels
    float textScaleBase = 1.0f;  // set by the frame render; textScale returns to it
    int32_t minTextSize = 0;     // smallest logical size rasterised; 0 outside the UI pass

    long long budgetBytes = 768ll << 20;
    long long bytesInUse = 0;
    uint32_t frame = 1;
    uint32_t evictHoldUntil = 0;
    uint32_t lastTexLog = 0;
    uint64_t syncLoadTicks = 0;   // main-thread file loads this frame
    uint64_t syncLoadBudget = 0;  // 4 ms, set by start
    int64_t pendingDecodedBytes = 0;  // under lock
    uint32_t textureFormat = 0x16362004u;  // SDL_PIXELFORMAT_ARGB8888 until start picks one
    // 32-bit formats with alpha the renderer makes textures of; set by start, before the decoders run.
    // Decoded pixels already in one of them go up as they are.
    std::vector<uint32_t> directFormats;
    // The renderer keeps textures in SDL's memory (the software renderer): the decoders fault in the
    // memory of the texture a picture will need before handing it over.
    bool softwareTextures = false;
    // The renderer's largest texture (0: no limit known); read by the decoder threads.
    std::atomic<int32_t> maxTextureWidth{0}, maxTextureHeight{0};
    LineLimiter texLines;  // "[tex]" lines about single pictures, from any thread
    // Files read and refused, pictures (too large, or no picture) and sounds alike; any thread.
    RefusedFiles refused;

    // Decoder threads: at least four ordinary, then one that takes the map's own pictures first and reads
    // the sizes of new requests while it has none.
    std::vector<std::thread> decoders;
    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::string> urgentQueue;  // drawing code; "/ground_" names at the front
    std::deque<std::string> objectQueue;  // map objects and bring items
    std::deque<std::string> warmQueue;
    std::deque<std::string> lowQueue;
    // Finished results come and go only through addDecoded and releaseDecoded, which keep the figures below.
    std::list<DecodedPicture> decodedQueue;  // in the order finished
    std::unordered_map<std::string, std::list<DecodedPicture>::iterator> decoded;
    std::multiset<int64_t> largeDecoded;  // bytes of each waiting result at or over the resting limit
    std::unordered_set<std::string> requested, urgentSet, warmSet, objectSet, inProgress;
    // Requests whose size is not known yet; a decoder reads their headers and moves pictures that go
    // up in strips to the front of their queues, largest first, so the longest decodes start first.
    std::vector<std::string> unsized;
    std::unordered_map<std::string, int64_t> largeRequests;  // name -> bytes of pixels
    std::unordered_map<std::string, Variant> variants;  // recipes of derived pictures

    // Fitted variants.
    // Slots per source picture, grown up to fitSlotsPerPicture: a small mark drawn at many sub-pixel places
    // (the minimap's dots) has a cell variant per place.
    static constexpr size_t fitSlotsPerPicture = 64;
    std::unordered_map<const Picture*, std::vector<FitSlot>> fitCache;
    uint32_t generation = 1;  // grows with every table entry removed
    uint32_t tableChanges = 0;  // grows with every table entry made, replaced or removed
    // The names of the last table changes, so a reader behind can forget only what they touched:
    // change number n (1 for the first) is changeLog[n - changeLogFirst]; "" stands for every entry.
    std::deque<std::string> changeLog;
    uint32_t changeLogFirst = 1;
    // The name of change number n, or null when it is no longer kept.
    const std::string* tableChange(uint32_t n) const;
    std::unordered_map<std::string, CellRun> cellGate;
    int32_t fitMadeAtSweep = 0;
    std::mutex fitLock;
    std::deque<FitSource> fitSources;  // newest first, at most 8
    int32_t fitMade = 0;
    std::atomic<int64_t> fitMicros{0};

    std::atomic<bool> stopping{false};
    std::atomic<bool> budgetTight{false};  // low-priority decoding paused

    // Upload pump state (main thread only).
    std::deque<StripUpload> stripUploads;
    std::unordered_set<std::string> stripNames;
    uint64_t createTicks = 0;
    uint64_t createBudget = 0;  // 0 before the first pump: no limit
    double uploadTicksPerByte = 0;  // the pump's cost of making texture bytes, learnt (0: nothing made yet)
    double uploadTicksPerStep = 0;  // and what a step costs besides its bytes, learnt
    std::unordered_map<std::string, uint32_t> droppedAt;
    int32_t remadeCount = 0;
    int32_t remadeLogged = 0;

    Assets();
    ~Assets();
    Assets(const Assets&) = delete;
    Assets& operator=(const Assets&) = delete;

    void start(SDL_Renderer* r, const std::string& folder);
    void setCurrent() { currentAssets = this; }

    // Lookups. Null means "not yet" (or missing): draw nothing and ask again next frame.
    Picture* texture(const std::string& name, bool force = false);
    Picture* textureNotUrgent(const std::string& name) { return texture(name, false); }
    Picture* textureNoWait(const std::string& name);
    Picture* peekTexture(const std::string& name);
    Picture* tintedTexture(const std::string& name, const std::string& tag, const Recolour& recolour, int arg,
                           bool* pending = nullptr);
    void prefetchTinted(const std::string& name, const std::string& tag, const Recolour& recolour, int arg);
    void warm(const std::string& name);
    bool isKnownMissing(const std::string& name) const;
    char pictureState(const std::string& name);  // test hook: where a picture is in the cache, one letter
    // Forgets the pictures found missing, so that they are looked for again; a refused one only when
    // new bytes for its file came or the content module has a newer copy to bring.
    void forgetMissing();
    // Whether a known-missing entry (a tinted one by its source) stands for a refused file nothing new
    // has come for since.
    bool stillRefused(const std::string& key);
    void dropTexturesWithPrefix(const std::string& prefix);
    void dropFitVariants() { dropTexturesWithPrefix("#fit/"); }
    void onDeviceReset();

    // Content names: every one goes through the content module.
    std::string resolvePath(const std::string& name);
    bool exists(const std::string& name);
    bool available(const std::string& name);

    Picture* put(const std::string& name, Picture picture, uint8_t drawn);
    Picture makePicture(SDL_Surface* surface);
    // Fills a Picture from a prepared surface and its texture, then frees the surface.
    Picture finishPicture(SDL_Surface* surface, SDL_Texture* texture);
    Picture* loadNow(const std::string& name);

    // Reads and decodes one PNG or JPEG file, its size checked from the header first;
    // null when it cannot be read, is too large or does not decode. Safe on any thread:
    // a refused size writes a "[tex]" line, a failed decode the main thread's
    // "IMG_Load failed" line or, on a decoder thread, a "[tex]" line; once for each
    // content of the file.
    SDL_Surface* decodeFile(const std::string& path, const std::string& name, bool decoderThread);
    // Preparation of decoded pixels; safe on any thread.
    SDL_Surface* preparePicture(SDL_Surface* surface, const std::string& name) const;
    SDL_Surface* loadTinted(const std::string& source, const Recolour& recolour, int arg, bool decoderThread = false);

    // Decoder queues and the upload pump.
    void queueDecode(const std::string& name, bool urgent);
    void prefetchObjectPicture(const std::string& name);
    void queueWarm(const std::string& name);  // lock held
    bool pump(int ms);
    bool uploadStrip();        // one strip of the front upload
    bool takeOneDecoded();     // one decoded result; false when none is left
    // Texture bytes the next strip or the next decoded result writes; -1 when there is none.
    int64_t nextStripBytes() const;
    int64_t nextDecodedBytes();
    void evict();
    bool takeDecoded(const std::string& name, SDL_Surface*& surface);  // lock held
    void forgetRequest(const std::string& name);                      // lock held
    void dropPendingStrips(const std::string& prefix);
    void queueStripUpload(const std::string& name, SDL_Surface* surface, bool urgent, uint8_t drawn, uint8_t warm);
    void decodeLoop(bool worldFirst);
    // Whether a decoder of the kind has something to take now (lock held).
    bool decoderHasWork(bool worldFirst);
    // Decoded bytes waiting that hold the ordinary decoders back: all but one picture that alone
    // reaches the limit (lock held).
    int64_t restingBytes() const;
    void noteUnsized(const std::string& name);  // lock held
    // Reads the headers of the unsized requests in batches with the lock released, reordering after each
    // (lock held on entry and exit); several decoders may do so at once.
    void sizeRequests(std::unique_lock<std::mutex>& held);
    void putLargeFirst(const std::string& name, int64_t bytes);  // lock held
    // Queues a finished decode for the main thread (lock held); a name already waiting keeps its first
    // result and the surface is freed.
    void addDecoded(const std::string& name, SDL_Surface* surface);
    // Removes a finished record from decodedQueue and decoded; the caller owns the surface (lock held).
    SDL_Surface* releaseDecoded(std::list<DecodedPicture>::iterator record);
    void dropDecoded();  // frees every waiting result (lock held)
    void queueObject(const std::string& name);  // lock held

    // Fitted variants.
    Picture* scaleFit(Picture& source, float ratioX, float ratioY);
    Picture* cellFit(Picture& source, int offsetX8, int offsetY8, int spanX8, int spanY8);
    Picture* fitTexture(Picture& source, const std::string& name, const Variant& variant);
    Picture* findFit(const Picture& source, const FitKey& key);
    Picture* rememberFit(const Picture& source, const FitKey& key, Picture* picture);
    SDL_Surface* makeFit(const Variant& variant);
    void sweepFits();

    // Fonts: each file opened once plain and once outlined for the run; a request sets size and outline.
    TTF_Font* openFont(const std::string& path, int32_t size, int32_t outline);
    TTF_Font* font(int32_t size);  // plain text at a pixel size
    const std::vector<std::string>& fontsForKind(int32_t kind);
    // A change of language empties the font lists; they are made again on next use.
    void setTextLanguage(int32_t language);
    void closeFonts();
    int32_t pixelSize(int32_t size) const;      // logical size -> pixel size at textScale
    int32_t logicalLength(int32_t pixels) const;  // pixels -> logical at textScale

    // Text drawing and measuring; sizes and coordinates are logical, y the top of the line box.
    int32_t drawText(const std::string& text, int32_t x, int32_t y, uint32_t color, int32_t size,
                     bool centre = false, bool shadow = false);
    int32_t drawStyledText(const std::string& text, int32_t x, int32_t y, const TextStyle& style);
    SDL_Texture* styledTextTexture(const std::string& text, const TextStyle& style, int32_t& width, int32_t& height,
                                   int32_t& pad);
    int32_t measureText(const std::string& text, int32_t size);
    int32_t measureStyledText(const std::string& text, const TextStyle& style);
    int32_t fontAscent(int32_t size);
    void dropTextTextures();
    // Simplified to Traditional for display; returns text or scratch.
    const std::string& toTraditional(const std::string& text, std::string& scratch);
    void protectName(const std::string& name);

    // Figures for the frame statistics.
    int textureCount() const { return static_cast<int>(textures.size()); }
    long long fitBytes() const;
    // Removes one table entry and its texture; every FitSlot goes stale.
    void removeEntry(std::unordered_map<std::string, Picture, NameHash>::iterator it);
    // Counts a change of the named entry ("": of all) and keeps its name for the readers behind.
    void noteTableChange(const std::string& name);
    // Hands a picture's textures, every band of it, to the kept spares (or destroys them).
    void giveBack(const Picture& p);
    void giveBack(std::span<SDL_Texture* const> textures, bool banded);
};

// Rows of one strip upload: at most 1 MiB, at least one row.
int stripRows(int height, int rowsDone, int pitch);

// Half-size copy of an even-sized 32-bit surface; the same surface when it cannot be halved.
SDL_Surface* halvePicture(SDL_Surface* surface);

}  // namespace kovrane
