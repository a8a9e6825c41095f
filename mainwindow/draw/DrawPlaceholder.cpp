// The drawing library starts empty; its routines arrive with the chart layers.
