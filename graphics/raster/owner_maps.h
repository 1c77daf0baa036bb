#pragma once

class CQX_AggDeviceDriver;
class CQX_ClipRegion;
class IQX_PathRasterizer;

// Process-wide links from a path rasterizer to the clip region that holds it, and from there to the region's driver,
// whose path cache the rasterizer uses. Any thread may call these. Registering answers false for a null argument.

bool QxRegisterClipOwner(const CQX_ClipRegion* region, CQX_AggDeviceDriver* driver);
void QxRemoveClipOwner(const CQX_ClipRegion* region);

bool QxRegisterRasterizerOwner(const IQX_PathRasterizer* rasterizer, const CQX_ClipRegion* region);
// Does nothing when the rasterizer has since been registered to another region.
void QxRemoveRasterizerOwner(const IQX_PathRasterizer* rasterizer, const CQX_ClipRegion* region);

// Null when a link is missing.
CQX_AggDeviceDriver* QxFindRasterizerDriver(const IQX_PathRasterizer* rasterizer);
