#version 330 core
in vec2 texCoords;

uniform sampler2D image;

out vec4 colour;

void main()
{
    vec4 texel = texture(image, texCoords);
    // Blending is never enabled, so see-through texels must not reach the framebuffer at all.
    if (texel.a < 0.5)
        discard;
    colour = texel;
}
