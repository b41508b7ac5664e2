// The personal space cover: rounded corners sized in pixels of the frame, and a light fall-off
// towards the bottom so text over the cover stays legible.
uniform vec2 p_frame_size;

vec4 effect(vec4 base) {
    vec2 size = max(p_frame_size, vec2(1.0));
    vec2 p = (v_local - 0.5) * size;
    float radius = min(18.0, min(size.x, size.y) * 0.5);
    vec2 q = abs(p) - size * 0.5 + radius;
    float d = min(max(q.x, q.y), 0.0) + length(max(q, 0.0)) - radius;
    float mask = clamp(0.5 - d / max(fwidth(d), 1e-4), 0.0, 1.0);
    float shade = 1.0 - 0.18 * smoothstep(0.55, 1.0, v_local.y);
    return vec4(base.rgb * shade, base.a) * mask;
}
