#pragma once

class Texture;

// Copies between textures of one kind on the device, keeping the CPU copies of readable
// textures in step. Every form checks its arguments first and reports the first problem; a
// refused copy changes neither texture.
bool CheckCopyTexturesNotNull(const Texture* source, const Texture* destination);
bool CheckCopyTextureElements(const Texture* source, int sourceElement, int sourceMip,
                              const Texture* destination, int destinationElement,
                              int destinationMip);
bool CopyTextureWhole(Texture* source, Texture* destination);
// Every mip level of one element.
bool CopyTextureElement(Texture* source, int sourceElement, Texture* destination,
                        int destinationElement);
bool CopyTextureElementMip(Texture* source, int sourceElement, int sourceMip, Texture* destination,
                           int destinationElement, int destinationMip);
bool CopyTextureRegion(Texture* source, int sourceElement, int sourceMip, int sourceX, int sourceY,
                       int width, int height, Texture* destination, int destinationElement,
                       int destinationMip, int destinationX, int destinationY);
