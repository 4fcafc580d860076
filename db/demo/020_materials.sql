-- Demo units of measure, materials with their packaging levels and equivalent units.
SET search_path = pg_catalog;

INSERT INTO zelta_mat.unidade_medida (codigo_unidade_medida, descricao) VALUES
  ('UN', 'Unidade'),
  ('CX', 'Caixa'),
  ('PC', 'Peça'),
  ('KG', 'Quilograma'),
  ('FD', 'Fardo'),
  ('DZ', 'Dúzia'),
  ('PCT', 'Pacote'),
  ('LT', 'Litro'),
  ('MT', 'Metro'),
  ('RL', 'Rolo'),
  ('SC', 'Saco'),
  ('BD', 'Balde'),
  ('M3', 'Metro cúbico'),
  ('FL', 'Folha'),
  ('PR', 'Par'),
  ('CT', 'Cartela'),
  ('RS', 'Resma')
ON CONFLICT (codigo_unidade_medida) DO NOTHING;

INSERT INTO zelta_mat.material (codigo_material, nome, codigo_unidade_medida, tipo_material, codigo_barras, ativo) VALUES
  ( 1, 'PARAFUSO SEXTAVADO 1/4" X 2" ZINCADO', 'CX', 'M', '7891234000011', 1),
  ( 2, 'PORCA SEXTAVADA 1/4" ZINCADA', 'CX', 'M', '7891234000028', 1),
  ( 3, 'ARRUELA LISA 1/4" ZINCADA', 'CX', 'M', '7891234000035', 1),
  ( 4, 'PREGO 17X27 COM CABEÇA', 'KG', 'M', NULL, 1),
  ( 5, 'LUVA DE VAQUETA CANO CURTO', 'CX', 'M', '7891234000059', 1),
  ( 6, 'FITA ISOLANTE 19MM X 20M', 'CX', 'M', '7891234000066', 1),
  ( 7, 'DISJUNTOR MONOPOLAR 20A', 'CX', 'M', '7891234000073', 1),
  ( 8, 'CABO FLEXÍVEL 2,5MM² PRETO', 'RL', 'M', '7891234000080', 1),
  ( 9, 'LÂMPADA LED BULBO 9W BRANCA', 'CX', 'M', '7891234000097', 1),
  (10, 'TINTA ACRÍLICA BRANCA FOSCA 18L', 'BD', 'M', '7891234000103', 1),
  (11, 'CIMENTO PORTLAND CP-II 50KG', 'SC', 'M', NULL, 1),
  (12, 'AREIA MÉDIA LAVADA', 'M3', 'M', NULL, 1),
  (13, 'TUBO PVC SOLDÁVEL 25MM X 6M', 'PC', 'M', '7891234000134', 1),
  (14, 'JOELHO PVC 90° SOLDÁVEL 25MM', 'CX', 'M', '7891234000141', 1),
  (15, 'REGISTRO DE GAVETA 3/4"', 'UN', 'M', '7891234000158', 1),
  (16, 'PAPEL SULFITE A4 75G', 'CX', 'M', '7891234000165', 1),
  (17, 'CANETA ESFEROGRÁFICA AZUL', 'CX', 'M', '7891234000172', 1),
  (18, 'COPO DESCARTÁVEL 200ML', 'CX', 'M', '7891234000189', 1),
  (19, 'DETERGENTE NEUTRO 500ML', 'CX', 'M', '7891234000196', 1),
  (20, 'SABÃO EM PÓ 1KG', 'FD', 'M', '7891234000202', 1),
  (21, 'ÁGUA SANITÁRIA 1L', 'CX', 'M', '7891234000219', 1),
  (22, 'PAPEL HIGIÊNICO FOLHA DUPLA 30M', 'FD', 'M', '7891234000226', 1),
  (23, 'SACO DE LIXO 100L PRETO', 'FD', 'M', '7891234000233', 1),
  (24, 'LUVA NITRÍLICA DESCARTÁVEL TAM. M', 'CX', 'M', '7891234000240', 1),
  (25, 'ÓLEO LUBRIFICANTE 15W40 1L', 'CX', 'M', '7891234000257', 1),
  (26, 'GRAXA MULTIUSO POTE 1KG', 'UN', 'M', '7891234000264', 1),
  (27, 'ELETRODO REVESTIDO E6013 2,5MM', 'KG', 'M', NULL, 1),
  (28, 'DISCO DE CORTE 7" PARA METAL', 'CX', 'M', '7891234000288', 1),
  (29, 'BROCA AÇO RÁPIDO 8MM', 'UN', 'M', '7891234000295', 1),
  (30, 'ABRAÇADEIRA DE NYLON 200MM', 'PCT', 'M', '7891234000301', 1),
  (31, 'FITA CREPE 48MM X 50M', 'CX', 'M', '7891234000318', 1),
  (32, 'PILHA ALCALINA AA', 'CX', 'M', '7891234000325', 1),
  (33, 'BOTA DE SEGURANÇA Nº 42', 'PR', 'M', '7891234000332', 1),
  (34, 'CAPACETE DE SEGURANÇA BRANCO', 'UN', 'M', '7891234000349', 1),
  (35, 'ÓCULOS DE PROTEÇÃO INCOLOR', 'CX', 'M', '7891234000356', 1),
  (36, 'PROTETOR AURICULAR TIPO PLUG', 'CX', 'M', '7891234000363', 1),
  (37, 'FILTRO DE AR PARA COMPRESSOR', 'UN', 'M', '7891234000370', 1),
  (38, 'CORREIA EM V A-38', 'UN', 'M', '7891234000387', 1),
  (39, 'ROLAMENTO 6205 2RS', 'CX', 'M', '7891234000394', 1),
  (40, 'PARAFUSO ALLEN M8 X 30 AÇO', 'CX', 'M', '7891234000400', 1),
  (41, 'SERVIÇO DE MANUTENÇÃO PREVENTIVA', 'UN', 'S', NULL, 1),
  (42, 'FRETE DE ENTREGA', 'UN', 'S', NULL, 1),
  (43, 'EMPILHADEIRA ELÉTRICA 2T', 'UN', 'P', NULL, 1),
  (44, 'NOTEBOOK 15" ADMINISTRATIVO', 'UN', 'P', NULL, 1),
  (45, 'CAFÉ TORRADO E MOÍDO 500G', 'PCT', 'C', NULL, 1)
ON CONFLICT (codigo_material) DO NOTHING;

-- Packaging levels: product code = material code with four digits + level (1, 2, 0);
-- quantidade_caixa = how many of the product's unit make one unit of the material.
INSERT INTO zelta_ven.produto (codigo_produto, codigo_material, descricao, codigo_unidade_medida, quantidade_caixa, codigo_barras)
SELECT to_char(n.codigo_material, 'FM0000') || n.nivel,
       n.codigo_material,
       m.nome || ' - ' || u.descricao,
       n.codigo_unidade_medida,
       n.quantidade_caixa,
       '789' || lpad(to_char(n.codigo_material, 'FM0000') || n.nivel, 9, '0') || n.nivel
  FROM (VALUES
          ( 1, 1, 'CX', 1), ( 1, 2, 'PCT', 10), ( 1, 0, 'UN', 500),
          ( 2, 1, 'CX', 1), ( 2, 2, 'PCT', 10), ( 2, 0, 'UN', 1000),
          ( 3, 1, 'CX', 1), ( 3, 2, 'PCT', 20), ( 3, 0, 'UN', 2000),
          ( 5, 1, 'CX', 1), ( 5, 2, 'PCT', 6), ( 5, 0, 'PR', 12),
          ( 6, 1, 'CX', 1), ( 6, 2, 'UN', 24),
          ( 7, 1, 'CX', 1), ( 7, 2, 'UN', 12),
          ( 8, 1, 'RL', 1), ( 8, 2, 'MT', 100),
          ( 9, 1, 'CX', 1), ( 9, 2, 'PCT', 10), ( 9, 0, 'UN', 100),
          (13, 1, 'PC', 1),
          (14, 1, 'CX', 1), (14, 2, 'PCT', 10), (14, 0, 'UN', 100),
          (15, 1, 'UN', 1),
          (16, 1, 'CX', 1), (16, 2, 'RS', 10), (16, 0, 'FL', 5000),
          (17, 1, 'CX', 1), (17, 2, 'UN', 50),
          (18, 1, 'CX', 1), (18, 2, 'PCT', 25), (18, 0, 'UN', 2500),
          (19, 1, 'CX', 1), (19, 2, 'UN', 24),
          (20, 1, 'FD', 1), (20, 2, 'UN', 18),
          (21, 1, 'CX', 1), (21, 2, 'UN', 12),
          (22, 1, 'FD', 1), (22, 2, 'PCT', 16), (22, 0, 'RL', 64),
          (23, 1, 'FD', 1), (23, 2, 'PCT', 10), (23, 0, 'UN', 1000),
          (24, 1, 'CX', 1), (24, 2, 'UN', 100),
          (25, 1, 'CX', 1), (25, 2, 'UN', 12),
          (26, 1, 'UN', 1),
          (28, 1, 'CX', 1), (28, 2, 'UN', 25),
          (30, 1, 'PCT', 1), (30, 2, 'UN', 100),
          (31, 1, 'CX', 1), (31, 2, 'RL', 20),
          (32, 1, 'CX', 1), (32, 2, 'CT', 12), (32, 0, 'UN', 24),
          (33, 1, 'PR', 1),
          (34, 1, 'UN', 1),
          (35, 1, 'CX', 1), (35, 2, 'UN', 12),
          (36, 1, 'CX', 1), (36, 2, 'PR', 200),
          (37, 1, 'UN', 1),
          (38, 1, 'UN', 1),
          (39, 1, 'CX', 1), (39, 2, 'UN', 10),
          (40, 1, 'CX', 1), (40, 2, 'PCT', 4), (40, 0, 'UN', 100)
       ) AS n (codigo_material, nivel, codigo_unidade_medida, quantidade_caixa)
  JOIN zelta_mat.material m ON m.codigo_material = n.codigo_material
  JOIN zelta_mat.unidade_medida u ON u.codigo_unidade_medida = n.codigo_unidade_medida
ON CONFLICT (codigo_produto) DO NOTHING;

-- Further units: fator_conversao of them make one unit of the material.
-- Material 40 ends up with five units (CX, KG, PCT, DZ, UN); 11 and 12 keep only their own.
INSERT INTO zelta_mat.unidade_equivalente (codigo_material, codigo_unidade_medida, fator_conversao) VALUES
  ( 4, 'CX', 0.05),       -- boxes of 20 kg
  (13, 'MT', 6),          -- 6 m pipes
  (24, 'PR', 50),
  (25, 'LT', 12),
  (26, 'KG', 1),
  (27, 'CX', 0.2),        -- boxes of 5 kg
  (34, 'CX', 0.1),        -- boxes of 10
  (40, 'KG', 1.25),
  (40, 'DZ', 8.333333)
ON CONFLICT (codigo_material, codigo_unidade_medida) DO NOTHING;

-- Materials that company 1 counts by barcode only.
INSERT INTO zelta_mat.material_saida_codbarras (codigo_empresa, codigo_material) VALUES
  (1, 18), (1, 19), (1, 22), (1, 32)
ON CONFLICT (codigo_empresa, codigo_material) DO NOTHING;
