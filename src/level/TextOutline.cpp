/*
 * Mirrors the source label's words, size, weight and alignment onto its copies, assigning text
 * only when it differs.
 */
#include "level/TextOutline.h"

void TextOutline::LateUpdate() {
    if (!source) return;
    for (Ref<Text>& copy : copies) {
        if (!copy) continue;
        if (copy->text != source->text) copy->text = source->text;
        copy->fontSize = source->fontSize;
        copy->bold = source->bold;
        copy->alignment = source->alignment;
    }
}
