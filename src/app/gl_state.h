#pragma once
// The fixed-function state the show starts from on a fresh context: the
// 45 degree, 16:9 perspective (multiplied onto the identity the new context
// holds), the viewport of the screen size, model-view mode, back-face culling
// and the depth test. The cube renderer captures this projection at set-up.
void SetUpShowProjection();
