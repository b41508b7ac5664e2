// The picture cropper's preview: the crop rectangle (origin and size as fractions of the
// picture) fills the view; with "round" on, outside the round cut-out is veiled.
uniform vec2 p_crop_origin;
uniform vec2 p_crop_size;
uniform float p_round;

vec4 effect(vec4 base) {
    vec2 f = p_crop_origin + v_local * p_crop_size;
    vec4 t = texel(mix(v_shape0.xy, v_shape0.zw, f));
    vec4 color = premul(t * v_color);
    if (p_round > 0.5) {
        float d = length(v_local * 2.0 - 1.0) - 1.0;
        float inside = clamp(0.5 - d / max(fwidth(d), 1e-4), 0.0, 1.0);
        vec4 veil = vec4(1.0, 1.0, 1.0, 1.0) * 0.7;
        color = mix(veil + color * 0.3, color, inside);
    }
    return color;
}
