#pragma once
// Frame pictures of the looks: the x4, HD and plain variants of a frame name,
// recoloured pictures, the held frame that stands in while a picture loads,
// and the names the warm-up asks for.

#include <cstdint>
#include <string>

namespace kovrane {

struct Assets;
struct DrawItem;
struct HeldFrame;
struct Picture;

// "looks/x" -> "looks_hd/x" and "looks_x4/x".
std::string hdLookName(const std::string& plain);
std::string x4LookName(const std::string& plain);
// The plain frame name a picture table entry stands for: its HD, x4 and recoloured variants
// ("looks_hd/x#tint2") lead back to "looks/x"; entries of no frame ("#fit/...") to "".
std::string plainLookName(const std::string& tableName);

// The best picture of a plain frame name that is ready now (x4 only when tryX4),
// with its scale against the plain frame. Pending is set when nothing is ready but
// a picture is on its way.
Picture* findLookPicture(Assets& assets, const std::string& name, int32_t& scale, bool tryX4, bool& pending,
                         std::string* resolved, bool urgent);
Picture* plainLookPicture(Assets& assets, const std::string& name, int32_t& scale, bool& pending,
                          std::string* resolved, bool urgent);
// findLookPicture without x4, then recoloured by the tint (0: none).
Picture* lookPicture(Assets& assets, const std::string& name, int32_t& scale, int32_t tint, bool* pending,
                     std::string* resolved, bool urgent);
// Recolours 32-bit pixels (bytes R, G, B, A); transparent pixels stay as they are.
void tintPixels(uint8_t* pixels, int width, int height, int pitch, int tint);

// Texture, whole-picture source, size in plain pixels and pivot of a layer item.
void fillLookItem(DrawItem& item, const Picture& picture, int32_t scale, float pivotX, float pivotY);
// The held picture into the item when the layer's own is on its way; counts held, skipped and waiting.
bool holdLastFrame(Assets& assets, HeldFrame* held, bool pending, DrawItem& item);
// A plain picture with the held-frame rule by name only.
Picture* heldTexture(Assets& assets, const std::string& name, std::string& heldName);

// The name warm-up asks for: frame 0 decides whether the folder has HD pictures,
// later frames reuse that answer.
std::string warmFramePath(Assets& assets, const std::string& folder, int32_t frame, bool& hd);
// The same with the folder's HD answer already known.
std::string decidedFramePath(const std::string& folder, int32_t frame, bool hd);
// "/f%03d.png"
std::string frameFileName(int32_t frame);

}  // namespace kovrane
