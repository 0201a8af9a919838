// Prints what the X server shows as the pointer now: "PICTURE HOTX HOTY WIDTH HEIGHT", where
// PICTURE is the blue channel of the picture's most common opaque, not black colour (the local
// test world's cursor pictures carry their number there), -1 when it has none.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <stdio.h>

int main(void) {
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "no display\n");
        return 1;
    }
    int event, error;
    if (!XFixesQueryExtension(d, &event, &error)) {
        fprintf(stderr, "no XFIXES\n");
        return 1;
    }
    XFixesCursorImage* c = XFixesGetCursorImage(d);
    if (!c) {
        fprintf(stderr, "no cursor image\n");
        return 1;
    }
    unsigned long colours[64];
    int counts[64], kinds = 0;
    for (int i = 0; i < c->width * c->height; ++i) {
        const unsigned long v = c->pixels[i] & 0xFFFFFFFFul;
        if ((v >> 24) != 0xFF || (v & 0xFFFFFFul) == 0) continue;
        int k = 0;
        while (k < kinds && colours[k] != v) ++k;
        if (k == kinds) {
            if (kinds == 64) continue;
            colours[kinds] = v;
            counts[kinds++] = 0;
        }
        ++counts[k];
    }
    int best = -1;
    for (int k = 0; k < kinds; ++k)
        if (best < 0 || counts[k] > counts[best]) best = k;
    printf("%d %d %d %d %d\n", best < 0 ? -1 : (int)(colours[best] & 0xFF), c->xhot, c->yhot, c->width, c->height);
    XFree(c);
    XCloseDisplay(d);
    return 0;
}
