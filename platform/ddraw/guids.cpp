// Interface and device identifiers. Only this program compares them, so their values are ours.
#include "platform/ddraw/ddraw_types.h"

const GUID IID_IDirectDraw7 = {0x4e4c0001, 0x6464, 0x0007, {'N', 'L', 'D', 'D', 'R', 'A', 'W', 7}};
const GUID IID_IDirect3D7 = {0x4e4c0002, 0x6433, 0x0007, {'N', 'L', 'D', '3', 'D', 0, 0, 7}};
const GUID IID_IDirect3DHALDevice = {
    0x4e4c0003, 0x6433, 0x0001, {'N', 'L', 'H', 'A', 'L', 0, 0, 0}};
const GUID IID_IDirect3DRGBDevice = {
    0x4e4c0004, 0x6433, 0x0002, {'N', 'L', 'R', 'G', 'B', 0, 0, 0}};
const GUID IID_IDirect3DTnLHalDevice = {
    0x4e4c0005, 0x6433, 0x0003, {'N', 'L', 'T', 'N', 'L', 'H', 'A', 'L'}};
