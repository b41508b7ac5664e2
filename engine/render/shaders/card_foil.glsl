// The foil of a memory card. The light is a band that slides across the card with the tilt;
// at tilt (0, 0) it rests on the diagonal, so a flat foil card still looks foil. The pattern
// kind picks what catches the light: 0 rainbow bands, 1 star dust, 2 ripples, 3 a lattice.
uniform int p_pattern_kind;
uniform vec2 p_tilt;
uniform vec2 p_card_size;
uniform float p_cover_edge_softness;

float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }

vec3 pattern_light(int kind, vec2 p, vec2 tilt, float aspect) {
    vec2 q = vec2(p.x, p.y * aspect);
    if (kind == 1) {
        vec2 cell = floor(q * 10.0);
        vec2 f = fract(q * 10.0) - 0.5;
        float h = hash(cell);
        vec2 c = vec2(hash(cell + 1.3), hash(cell + 7.1)) - 0.5;
        float d = length(f - c * 0.5);
        float star = (smoothstep(0.2, 0.0, d) + 0.35 * smoothstep(0.45, 0.0, d)) * step(0.45, h);
        float twinkle = 0.5 + 0.5 * cos(6.2831 * (h + dot(tilt, vec2(3.1, 2.3))));
        vec3 tint = hue_to_rgb(h + q.y * 0.3 + tilt.x);
        return mix(vec3(1.0), tint, 0.5) * star * (1.2 + 1.4 * twinkle) +
               hue_to_rgb(q.x * 0.6 + q.y * 0.4 + tilt.y * 2.0) * 0.35;
    }
    if (kind == 2) {
        vec2 center = vec2(0.5, 0.5 * aspect) + tilt * vec2(2.2, 2.2 * aspect);
        float r = length(q - center);
        float ring = 0.5 + 0.5 * sin(r * 48.0 - dot(tilt, vec2(20.0)));
        return hue_to_rgb(r * 1.6 + tilt.x * 2.0) * (0.35 + 0.65 * ring * ring);
    }
    if (kind == 3) {
        vec2 d = vec2(q.x + q.y, q.x - q.y) * 9.0;
        vec2 cell = floor(d);
        vec2 f = abs(fract(d) - 0.5);
        float line = smoothstep(0.42, 0.5, max(f.x, f.y));
        float h = hash(cell) * 0.35 + (cell.x + cell.y) * 0.04 + tilt.x * 1.5 - tilt.y;
        return hue_to_rgb(h) * (0.55 + 0.45 * hash(cell + 3.0)) + vec3(line * 0.6);
    }
    return hue_to_rgb(dot(q, vec2(0.9, 0.6)) * 1.3 + tilt.x * 2.5 + tilt.y * 1.5);
}

vec4 effect(vec4 base) {
    vec2 size = max(p_card_size, vec2(1.0));
    float aspect = size.y / size.x;
    vec2 p = v_local;
    int kind = p_pattern_kind < 0 ? 0 : p_pattern_kind - (p_pattern_kind / 4) * 4;
    vec3 light = pattern_light(kind, p, p_tilt, aspect);
    // The sheen band: where the light is reflected towards the viewer.
    float along = dot(p - 0.5, normalize(vec2(1.0, aspect))) + p_tilt.x * 2.6 + p_tilt.y * 2.0;
    float band = exp(-along * along * 9.0);
    float strength = 0.2 + 0.35 * band;
    vec3 color = base.a > 0.0 ? base.rgb / base.a : vec3(0.0);
    // Dark ink keeps its colour so names and numbers stay readable.
    float paper = smoothstep(0.15, 0.7, luminance(color));
    // Light colours take the foil's hue (a tint), and everything gets its light on top.
    vec3 tinted = color * mix(vec3(1.0), 0.8 + 0.4 * light, 0.75 * paper);
    vec3 screen = 1.0 - (1.0 - tinted) * (1.0 - light * strength);
    color = mix(color, screen, paper);
    color += vec3(band * 0.10 * paper);
    float alpha = base.a;
    if (p_cover_edge_softness > 0.0) alpha *= quad_edge_coverage(p_cover_edge_softness);
    return vec4(clamp(color, 0.0, 1.0) * alpha, alpha);
}
