// Saves what an X window shows as a PNG: window_shot WINDOW-ID OUT.png [EARLIER.png]. With an earlier
// shot of the same size it also prints the share of pixels (0..1) that differ from it by more than a
// little in some channel, so a script can tell that a window opened over the view and closed again.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: window_shot WINDOW-ID OUT.png [EARLIER.png]\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "no display\n");
        return 1;
    }
    const Window w = (Window)strtoul(argv[1], NULL, 0);
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return 1;
    XImage* image = XGetImage(d, w, 0, 0, (unsigned)a.width, (unsigned)a.height, AllPlanes, ZPixmap);
    if (!image) {
        fprintf(stderr, "the window's pixels could not be read\n");
        return 1;
    }
    unsigned char* rgb = malloc((size_t)a.width * (size_t)a.height * 3);
    if (!rgb) return 1;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            unsigned char* o = rgb + ((size_t)y * (size_t)a.width + (size_t)x) * 3;
            o[0] = (unsigned char)((p & image->red_mask) >> 16);
            o[1] = (unsigned char)((p & image->green_mask) >> 8);
            o[2] = (unsigned char)(p & image->blue_mask);
        }
    if (!stbi_write_png(argv[2], a.width, a.height, 3, rgb, a.width * 3)) return 1;
    if (argc > 3) {
        int ew = 0, eh = 0, n = 0;
        unsigned char* earlier = stbi_load(argv[3], &ew, &eh, &n, 3);
        if (!earlier || ew != a.width || eh != a.height) {
            fprintf(stderr, "the earlier shot is missing or of another size\n");
            return 1;
        }
        long differ = 0;
        for (long i = 0; i < (long)a.width * a.height; ++i)
            for (int c = 0; c < 3; ++c)
                if (abs(rgb[i * 3 + c] - earlier[i * 3 + c]) > 24) {
                    ++differ;
                    break;
                }
        printf("%.3f\n", (double)differ / ((double)a.width * a.height));
        stbi_image_free(earlier);
    }
    free(rgb);
    XDestroyImage(image);
    XCloseDisplay(d);
    return 0;
}
