// Anchor of the resource library; the resources themselves are compiled in by rcc.
void TavoResourcesAnchor() {}
